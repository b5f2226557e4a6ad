#!/usr/bin/python3
"""The tag readers against TagLib and mutagen.

    tag_differential.py --fixtures DIR --tag-dump PATH --taglib-dump PATH
                        --make-library PATH

Makes the fixtures (make_tag_fixtures.py, cached in DIR) and two libraries
of this project's generator (make_library: a mixed one and the demo),
reads each song with this project's readers (tag_dump), TagLib
(taglib_dump) and mutagen (mutagen_dump.py), and compares artist, title,
album and length:

- with what the fixture was given: every field exactly (as the page shows
  it: several values joined with "; "), the length within
  TRUTH_TOLERANCE of the audio encoded;
- for the generator's songs, whose tags and lengths nothing but the
  readers tells: TagLib and mutagen must find every field and the length
  (the generator writes what they read), apart from the demo's untagged
  song;
- with TagLib and with mutagen: every field exactly, lengths within
  PEER_TOLERANCE.

A difference from a peer passes only when EXPECTED lists it, with the
peer's value and why our value is the right one; an entry that no longer
matches a difference fails too, so the table stays true. Prints a summary
per format, the explained differences and the failures; exits 1 on any
failure.
"""

import argparse
import collections
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FIELDS = ("artist", "title", "album")
# The page shows whole seconds: a peer agrees when the two lengths round to
# the same second or to neighbouring ones.
PEER_TOLERANCE = 1.0
# Encoders add a few milliseconds of priming and padding (LAME's delay,
# AAC's 2112 samples, a last partial frame).
TRUTH_TOLERANCE = 0.2

MAX_FAILURES_SHOWN = 200

Expected = collections.namedtuple("Expected", "file peer field value why")

# Why TagLib or mutagen shows something else than the page does.
SEVERAL_VALUES_BLANK = (
    "TagLib's tag() joins several values of a field with a blank; the page "
    "joins them with \"; \" so that names stay apart.")
SEVERAL_VALUES_COMMA = (
    "TagLib's MP4 tag() joins several values with \", \"; the page, with "
    "\"; \" as in every format.")
ID3V1_WINDOWS_1252 = (
    "ID3v1 has no declared encoding. TagLib and mutagen read it as "
    "ISO-8859-1, where 0x80-0x9F are control characters; the page reads it "
    "as Windows-1252 (what taggers write in practice): \u201c \u201d \u20ac.")
ALBUM_ARTIST_FALLBACK = (
    "Only the album artist is given (ID3 TPE2, MP4 aART, ASF "
    "WM/AlbumArtist); the page shows it as the artist, the peers show no "
    "artist.")
MUTAGEN_NO_APE_ON_MPEG = (
    "mutagen's MP3 and TrueAudio types read ID3 only; the APEv2 tag (the "
    "next richest after ID3v2, before ID3v1) is read by TagLib and here.")
TAGLIB_NO_APE_ON_TTA = (
    "TagLib's TrueAudio reads ID3v2 and ID3v1 only, not the APEv2 tag that "
    "TTA files carry as often.")
WAV_INFO = (
    "TagLib's FileRef gives the WAV file's ID3v2 tag only (the RIFF INFO "
    "tag is a separate call) and mutagen reads no RIFF INFO: the page reads "
    "LIST/INFO (IART, INAM, IPRD) when there is no id3 chunk.")
AIFF_TEXT_CHUNKS = (
    "Neither peer reads the AIFF NAME and AUTH chunks; the page reads them "
    "when there is no ID3 chunk.")
TAGLIB_NO_DSF = "TagLib 1.13 has no DSF reader (it came in TagLib 2.0)."

# The generator's songs: a mixed library of this seed and size, and the
# demo library.
LIBRARY_SEED = "7"
LIBRARY_SONGS = "60"
UNTAGGED_DEMO_SONG = "library-demo/Unknown Artist/track 13.mp3"
GENERATED = {".mp3": "MP3", ".flac": "FLAC", ".ogg": "Ogg Vorbis",
             ".m4a": "M4A"}
# The generator's MP3 files without ID3v2 (ID3v1-only, and the demo's
# untagged one) start with two MPEG frame headers; a hole follows.
TWO_FRAMES_AND_A_HOLE = "generated MP3, no ID3v2"
TAGLIB_LAST_FRAME = (
    "TagLib measures a constant bit rate stream from its first to its last "
    "frame header. The generator's MP3 files without ID3v2 hold two frame "
    "headers and then a hole, so TagLib finds 0.05 s; mutagen and the page "
    "divide the bytes between the tags by the bit rate, as the file's size "
    "was chosen for.")

EXPECTED = [
    # Several values of one field.
    Expected("mp3-id3v24-several-artists.mp3", "taglib", "artist",
             "Simon Garfunkel", SEVERAL_VALUES_BLANK),
    Expected("flac-cover-first-several-artists.flac", "taglib", "artist",
             "Simon Garfunkel", SEVERAL_VALUES_BLANK),
    Expected("ogg-vorbis-cover-long-title.ogg", "taglib", "artist",
             "Simon Garfunkel", SEVERAL_VALUES_BLANK),
    Expected("wavpack-several-artists.wv", "taglib", "artist",
             "Simon Garfunkel", SEVERAL_VALUES_BLANK),
    Expected("m4a-aac-faststart-cover.m4a", "taglib", "artist",
             "Simon, Garfunkel", SEVERAL_VALUES_COMMA),
    # ID3v1 in Windows-1252. Both peers drop the C1 controls they read.
    Expected("mp3-id3v1-cp1252.mp3", "taglib", "artist",
             "Caf\u00e9 \x93Quoted\x94 \x80uro", ID3V1_WINDOWS_1252),
    Expected("mp3-id3v1-cp1252.mp3", "mutagen", "artist",
             "Caf\u00e9 \x93Quoted\x94 \x80uro", ID3V1_WINDOWS_1252),
    # The album artist as the artist.
    Expected("mp3-id3v24-album-artist-only.mp3", "taglib", "artist", "",
             ALBUM_ARTIST_FALLBACK),
    Expected("mp3-id3v24-album-artist-only.mp3", "mutagen", "artist", "",
             ALBUM_ARTIST_FALLBACK),
    Expected("m4a-album-artist-only.m4a", "taglib", "artist", "",
             ALBUM_ARTIST_FALLBACK),
    Expected("m4a-album-artist-only.m4a", "mutagen", "artist", "",
             ALBUM_ARTIST_FALLBACK),
    Expected("wma-album-artist-cover.wma", "taglib", "artist", "",
             ALBUM_ARTIST_FALLBACK),
    Expected("wma-album-artist-cover.wma", "mutagen", "artist", "",
             ALBUM_ARTIST_FALLBACK),
    # APEv2 where a peer reads none.
    *[Expected("mp3-apev2.mp3", "mutagen", field, "", MUTAGEN_NO_APE_ON_MPEG)
      for field in FIELDS],
    Expected("mp3-id3v2-apev2-id3v1-field-by-field.mp3", "mutagen", "artist",
             "Artist from ID3v1", MUTAGEN_NO_APE_ON_MPEG),
    *[Expected("tta-apev2.tta", "mutagen", field, "", MUTAGEN_NO_APE_ON_MPEG)
      for field in FIELDS],
    *[Expected("tta-apev2.tta", "taglib", field, "", TAGLIB_NO_APE_ON_TTA)
      for field in FIELDS],
    # RIFF INFO and AIFF text chunks.
    *[Expected(name, peer, field, "", WAV_INFO)
      for name in ("wav-list-info-utf8.wav", "wav-list-info-cp1252.wav")
      for peer in ("taglib", "mutagen") for field in FIELDS],
    *[Expected("aiff-name-auth.aiff", peer, field, "", AIFF_TEXT_CHUNKS)
      for peer in ("taglib", "mutagen") for field in ("artist", "title")],
    # DSF.
    *[Expected("dsf.dsf", "taglib", field, None, TAGLIB_NO_DSF)
      for field in (*FIELDS, "seconds")],
    Expected("library-demo/Daft Punk/Random Access Memories/08 Get Lucky.mp3",
             "taglib", "artist", "Daft Punk Pharrell Williams Nile Rodgers",
             SEVERAL_VALUES_BLANK),
]


def generated_songs(make_library, folder):
    """Makes the two libraries under `folder` and lists their song files."""
    songs = []
    for name, options in (("library-mixed", ["--songs", LIBRARY_SONGS,
                                             "--seed", LIBRARY_SEED,
                                             "--formats", "mixed"]),
                          ("library-demo", ["--demo"])):
        library = os.path.join(folder, name)
        shutil.rmtree(library, ignore_errors=True)
        subprocess.run([make_library, library, *options], check=True,
                       stdout=subprocess.DEVNULL)
        with open(os.path.join(library, "playlist.m3u"), encoding="utf-8") as f:
            for line in f.read().splitlines():
                path = os.path.join(name, line)
                if line.startswith("#") or "://" in line or not os.path.isfile(
                        os.path.join(folder, path)):
                    continue
                extension = os.path.splitext(line)[1]
                format_name = "generated " + GENERATED[extension]
                with open(os.path.join(folder, path), "rb") as song:
                    if song.read(4) == b"\xff\xfb\x90\x64":
                        format_name = TWO_FRAMES_AND_A_HOLE
                songs.append({"file": path, "format": format_name,
                              "seconds": None, "written": None})
    return songs


def dump(command, files, folder):
    output = subprocess.run(command + files, cwd=folder, check=True,
                            stdout=subprocess.PIPE).stdout
    records = {}
    for line in output.decode("utf-8").splitlines():
        record = json.loads(line)
        records[record["file"]] = record
    return records


def field_text(record, field):
    """A field as the page would show it, or None when the reader could not
    read the file at all."""
    if "error" in record:
        return None
    value = record[field]
    return "; ".join(value) if isinstance(value, list) else value


def same_length(a, b, tolerance):
    if a is None or b is None:
        return a is None and b is None
    return abs(a - b) < tolerance


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--tag-dump", required=True)
    parser.add_argument("--taglib-dump", required=True)
    parser.add_argument("--make-library", required=True)
    args = parser.parse_args()

    subprocess.run([sys.executable, os.path.join(HERE, "make_tag_fixtures.py"),
                    args.fixtures], check=True)
    with open(os.path.join(args.fixtures, "manifest.json")) as f:
        manifest = json.load(f)
    manifest += generated_songs(args.make_library, args.fixtures)
    files = [item["file"] for item in manifest]
    ours = dump([os.path.abspath(args.tag_dump)], files, args.fixtures)
    peers = {
        "taglib": dump([os.path.abspath(args.taglib_dump)], files,
                       args.fixtures),
        "mutagen": dump([sys.executable, os.path.join(HERE, "mutagen_dump.py")],
                        files, args.fixtures),
    }

    expected = {(e.file, e.peer, e.field): e for e in EXPECTED}
    # Where the file is short the two lengths agree anyway: these entries
    # need not find a difference.
    may_agree = set()
    for item in manifest:
        if item["format"] == TWO_FRAMES_AND_A_HOLE:
            key = (item["file"], "taglib", "seconds")
            expected[key] = Expected(*key, 0.052, TAGLIB_LAST_FRAME)
            may_agree.add(key)
    # Fields whose own value is wrong: a difference there is no peer's.
    our_faults = set()
    used = set()
    failures = []
    explained = collections.defaultdict(list)
    # format -> counters
    table = collections.OrderedDict()

    for item in manifest:
        name = item["file"]
        row = table.setdefault(item["format"], collections.Counter())
        row["files"] += 1
        row["fields"] += len(FIELDS)
        mine = ours[name]
        row["fields read"] += sum(1 for field in FIELDS if mine[field])
        row["lengths read"] += mine["seconds"] is not None
        if any(mine["seconds"] is not None or
               records[name].get("seconds") is not None
               for records in (ours, *peers.values())):
            row["lengths"] += 1
        if item["written"] is not None:
            right = check_written(item, mine, failures)
        else:
            right = dict.fromkeys((*FIELDS, "seconds"), True)
            if name != UNTAGGED_DEMO_SONG:
                check_found_by_peers(name, peers, failures)

        for peer, records in peers.items():
            record = records[name]
            for field in (*FIELDS, "seconds"):
                if field == "seconds":
                    theirs = None if "error" in record else record["seconds"]
                    if mine["seconds"] is None and theirs is None:
                        continue
                    agree = same_length(mine["seconds"], theirs,
                                        PEER_TOLERANCE)
                else:
                    theirs = field_text(record, field)
                    agree = mine[field] == theirs
                if agree:
                    row[("lengths " if field == "seconds" else "fields ")
                        + peer] += 1
                    continue
                entry = expected.get((name, peer, field))
                if not right[field]:
                    # Our own value is wrong: reported above already.
                    our_faults.add((name, peer, field))
                    continue
                if entry is None or not matches(entry.value, theirs):
                    failures.append(
                        "%s %s: %r here, %r in %s%s"
                        % (name, field, mine[field], theirs, peer,
                           "" if entry is None else
                           " (the table expects %r)" % (entry.value,)))
                    continue
                used.add((name, peer, field))
                row["explained"] += 1
                explained[entry.why].append("%s %s (%s)" % (name, field, peer))

    for key, entry in expected.items():
        if key not in used | our_faults | may_agree:
            failures.append("%s %s: the table expects %s to differ, but it "
                            "does not" % (key[0], key[2], key[1]))

    print_summary(table)
    if explained:
        print("\nExplained differences:")
        for why, cases in explained.items():
            print("- %s\n    %s" % (why, "\n    ".join(cases)))
    if failures:
        print("\n%d failures:" % len(failures))
        for failure in failures[:MAX_FAILURES_SHOWN]:
            print("  " + failure)
        if len(failures) > MAX_FAILURES_SHOWN:
            print("  ... and %d more" % (len(failures) - MAX_FAILURES_SHOWN))
        sys.exit(1)
    print("\nAll fields and lengths agree with what the files were given, "
          "and with TagLib and mutagen but for the differences above.")


def check_written(item, mine, failures):
    """Our values against what the fixture was given; which are right."""
    name = item["file"]
    right = {field: mine[field] == item["written"][field] for field in FIELDS}
    right["seconds"] = same_length(mine["seconds"], item["seconds"],
                                   TRUTH_TOLERANCE)
    for field in FIELDS:
        if not right[field]:
            failures.append("%s %s: %r here, the file was given %r"
                            % (name, field, mine[field],
                               item["written"][field]))
    if not right["seconds"]:
        failures.append("%s seconds: %s here, the audio is %s s"
                        % (name, mine["seconds"], item["seconds"]))
    return right


def check_found_by_peers(name, peers, failures):
    """A generated song: the peers find every field and a length."""
    for peer, records in peers.items():
        record = records[name]
        missing = [field for field in (*FIELDS, "seconds")
                   if "error" in record or not record[field]]
        if missing:
            failures.append("%s: %s finds no %s in the generated file"
                            % (name, peer, ", ".join(missing)))


def matches(expected_value, actual):
    if isinstance(expected_value, float) and isinstance(actual, float):
        return abs(expected_value - actual) < 0.05
    return expected_value == actual


def print_summary(table):
    headers = ("format", "files", "fields", "read", "=TagLib", "=mutagen",
               "lengths", "read", "=TagLib", "=mutagen", "explained")
    keys = ("files", "fields", "fields read", "fields taglib",
            "fields mutagen", "lengths", "lengths read", "lengths taglib",
            "lengths mutagen", "explained")
    total = collections.Counter()
    rows = []
    for format_name, row in table.items():
        total.update(row)
        rows.append((format_name, *(row[k] for k in keys)))
    rows.append(("all", *(total[k] for k in keys)))
    print("Per format: fields (artist, title, album) and lengths, how many "
          "the readers here read (non-empty), and how many agree with TagLib "
          "and mutagen (lengths within %g s); 'explained' counts the "
          "differences the table of expected differences lists."
          % PEER_TOLERANCE)
    line = "| %-23s |" + " %8s |" * (len(headers) - 1)
    print(line % headers)
    print("|" + "|".join("-" * (25 if i == 0 else 10)
                         for i in range(len(headers))) + "|")
    for row in rows:
        print(line % row)


if __name__ == "__main__":
    main()
