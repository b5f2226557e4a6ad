#!/usr/bin/python3
"""Prints what mutagen reads from each file, one JSON object a line:

    {"file": ..., "artist": [...], "title": [...], "album": [...],
     "seconds": 2.6 or null}

Each text field is the list of values mutagen gives for the container's
own artist, title and album fields (ID3 TPE1/TIT2/TALB, Vorbis ARTIST/
TITLE/ALBUM, MP4 ©ART/©nam/©alb, ASF Author/Title/WM/AlbumTitle, APEv2
Artist/Title/Album). A file mutagen cannot read gives "error" instead.

    mutagen_dump.py FILE...
"""

import json
import sys

import mutagen
from mutagen.apev2 import APEv2
from mutagen.asf import ASFTags
from mutagen.easymp4 import MP4Tags
from mutagen.id3 import ID3
from mutagen._vorbis import VComment

FIELDS = {
    ID3: ("TPE1", "TIT2", "TALB"),
    VComment: ("artist", "title", "album"),
    MP4Tags: ("\xa9ART", "\xa9nam", "\xa9alb"),
    ASFTags: ("Author", "Title", "WM/AlbumTitle"),
    APEv2: ("Artist", "Title", "Album"),
}


def values(tags, key):
    if isinstance(tags, ID3):
        frame = tags.get(key)
        return [str(text) for text in frame.text] if frame else []
    if isinstance(tags, APEv2):
        return list(tags[key]) if key in tags else []
    return [str(value) for value in tags.get(key, [])]


def dump(path):
    try:
        audio = mutagen.File(path)
    except mutagen.MutagenError as error:
        return {"file": path, "error": str(error)}
    if audio is None:
        return {"file": path, "error": "no reader for this file"}
    record = {"file": path, "artist": [], "title": [], "album": [],
              "seconds": getattr(audio.info, "length", None)}
    tags = audio.tags
    for kind, keys in FIELDS.items():
        if isinstance(tags, kind):
            for field, key in zip(("artist", "title", "album"), keys):
                record[field] = values(tags, key)
    return record


def main():
    for path in sys.argv[1:]:
        print(json.dumps(dump(path), ensure_ascii=False))


if __name__ == "__main__":
    main()
