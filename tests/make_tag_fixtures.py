#!/usr/bin/python3
"""Makes the audio files of the tag differential test.

    make_tag_fixtures.py OUT_DIR

The audio comes from Debian's encoders (ffmpeg, lame, flac, oggenc, opusenc,
wavpack, mpcenc), the tags from mutagen. Where Debian has no encoder
(Monkey's Audio, DSF) or mutagen writes no such tag (ID3v2.2, ID3v1 with
bytes after the terminating zero, unsynchronisation), the script writes the
bytes itself, each such place saying so.

OUT_DIR/manifest.json lists every file with its format and what it was
given: artist, title and album as this project's readers show them, and the
length in seconds of the audio encoded. The files are the same on every run
with the same tools; a stamp of this script's text lets a second run with
an unchanged script return at once.
"""

import base64
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys

import mutagen
from mutagen import apev2, asf, flac, id3, mp4, oggflac, oggopus, oggspeex
from mutagen import oggvorbis, aiff, dsf, wave

# Texts of every kind a tag holds. Latin-1 texts fit every ID3 encoding.
LATIN1 = {"artist": "Sigur R\u00f3s", "title": "Svefn-g-englar",
          "album": "\u00c1g\u00e6tis byrjun"}
CJK = {"artist": "\u5742\u672c\u9f8d\u4e00",
       "title": "\u6226\u5834\u306e\u30e1\u30ea\u30fc\u30af\u30ea\u30b9"
                "\u30de\u30b9",
       "album": "\uc74c\uc545 \u97f3\u697d\u56f3\u9451"}
EMOJI = {"artist": "The \U0001F3B8 Band",
         "title": "Dancing \U0001F483 in the \U0001F319 light",
         "album": "Stickers \U0001F600\U0001F389"}
# 200 characters: more than any 30-byte ID3v1 field or a 128-byte window.
LONG_TITLE = ("A Very Long Title That Goes On " * 7)[:190] + " \u00e9nd\u00e9 ok"
LONG = {"artist": "Godspeed You! Black Emperor", "title": LONG_TITLE,
        "album": "Lift Your Skinny Fists Like Antennas to Heaven"}
MIXED = {"artist": "Bj\u00f6rk \u2013 \u0418\u0433\u043e\u0440\u044c",
         "title": "\u00abJ\u00f3ga\u00bb \u2014 \u03a9 \u20ac 5",
         "album": "Homogenic \u2122"}
# Several values of one field: shown joined with "; ".
SEVERAL_ARTISTS = ["Simon", "Garfunkel"]


def joined(values):
    return "; ".join(values)


def cover_art(size=100 * 1024):
    """A JPEG-framed block of deterministic bytes, 0xFF and sync-like pairs
    included, standing in for cover art."""
    body = bytearray()
    counter = 0
    while len(body) < size - 6:
        body += hashlib.sha256(b"cover %d" % counter).digest()
        counter += 1
    return b"\xff\xd8\xff\xe0" + bytes(body[:size - 6]) + b"\xff\xd9"


def run(*command):
    subprocess.run(command, check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


FFMPEG = ("ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y")
# No encoder or muxer version strings, fixed Ogg serial numbers.
BITEXACT = ("-fflags", "+bitexact", "-flags:a", "+bitexact")


class Sources:
    """Sine-tone WAV files by duration, rate and channels, made once."""

    def __init__(self, folder):
        self.folder = folder

    def wav(self, seconds, rate=44100, channels=2):
        path = os.path.join(self.folder,
                            "source-%g-%d-%d.wav" % (seconds, rate, channels))
        if not os.path.exists(path):
            run(*FFMPEG, "-f", "lavfi", "-i",
                "sine=frequency=440:sample_rate=%d:duration=%g"
                % (rate, seconds), "-ac", str(channels), *BITEXACT,
                "-c:a", "pcm_s16le", path)
        return path


# -- Audio --------------------------------------------------------------------

def ffmpeg_audio(*codec_args, rate=44100, channels=2, bitexact=True):
    def make(sources, seconds, path):
        run(*FFMPEG, "-i", sources.wav(seconds, rate, channels),
            *codec_args, *(BITEXACT if bitexact else ()), path)
    return make


def lame(*options):
    def make(sources, seconds, path):
        run("lame", "--quiet", "--noreplaygain", *options,
            sources.wav(seconds), path)
    return make


def flac_audio(*options):
    def make(sources, seconds, path):
        run("flac", "--silent", "--force", *options, "-o", path,
            sources.wav(seconds))
    return make


def oggenc(sources, seconds, path):
    run("oggenc", "-Q", "-s", "1", "-q", "1", "-o", path, sources.wav(seconds))


def opusenc(sources, seconds, path):
    run("opusenc", "--quiet", "--serial", "1", "--bitrate", "48",
        sources.wav(seconds), path)


def wavpack(sources, seconds, path):
    run("wavpack", "-q", "-y", sources.wav(seconds), "-o", path)


def mpcenc(sources, seconds, path):
    run("mpcenc", "--silent", "--overwrite", "--radio", sources.wav(seconds),
        path)


def monkeys_audio(sources, seconds, path):
    """Debian has no Monkey's Audio encoder: a version 3.99 descriptor and
    header (what readers take the length from) before frames of zero bytes
    standing in for the compressed audio."""
    rate, channels, bits = 44100, 2, 16
    blocks_per_frame = 73728
    total_blocks = round(seconds * rate)
    total_frames = (total_blocks + blocks_per_frame - 1) // blocks_per_frame
    final_frame_blocks = total_blocks - (total_frames - 1) * blocks_per_frame
    seek_table = b"".join(struct.pack("<I", 52 + 24 + 4 * total_frames
                                      + 44 + 4096 * i)
                          for i in range(total_frames))
    wav_header = b"RIFF" + b"\0" * 40
    frame_data = b"\0" * (4096 * total_frames)
    descriptor = struct.pack("<4sHHIIIIIII16s", b"MAC ", 3990, 0, 52, 24,
                             len(seek_table), len(wav_header), len(frame_data),
                             0, 0, b"\0" * 16)
    header = struct.pack("<HHIIIHHI", 2000, 0, blocks_per_frame,
                         final_frame_blocks, total_frames, bits, channels,
                         rate)
    with open(path, "wb") as out:
        out.write(descriptor + header + seek_table + wav_header + frame_data)


def dsf_audio(sources, seconds, path):
    """Debian has no DSD encoder: a DSF file of DSD64 stereo silence (the
    0x69 pattern), in blocks of 4096 bytes per channel as the format lays
    them out. mutagen adds the ID3v2 tag and its pointer."""
    rate, channels, block = 2822400, 2, 4096
    samples = round(seconds * rate)
    blocks = (samples // 8 + block - 1) // block
    data = b"\x69" * (blocks * block * channels)
    fmt = struct.pack("<4sQIIIIIIQII", b"fmt ", 52, 1, 0, 2, channels, rate,
                      1, samples, block, 0)
    data_chunk = struct.pack("<4sQ", b"data", 12 + len(data)) + data
    total = 28 + len(fmt) + len(data_chunk)
    dsd = struct.pack("<4sQQQ", b"DSD ", 28, total, 0)
    with open(path, "wb") as out:
        out.write(dsd + fmt + data_chunk)


# -- Tags ---------------------------------------------------------------------

ID3_ENCODINGS = {"latin1": id3.Encoding.LATIN1, "utf16": id3.Encoding.UTF16,
                 "utf16be": id3.Encoding.UTF16BE, "utf8": id3.Encoding.UTF8}


def id3_frames(texts, encoding, cover=False, artist_frame="TPE1"):
    frames = []
    if cover:
        frames.append(id3.APIC(encoding=id3.Encoding.LATIN1,
                               mime="image/jpeg", type=3, desc="",
                               data=cover_art()))
    enc = ID3_ENCODINGS[encoding]
    if "artist" in texts:
        artist = texts["artist"]
        frames.append(getattr(id3, artist_frame)(
            encoding=enc, text=artist if isinstance(artist, list) else [artist]))
    if "title" in texts:
        frames.append(id3.TIT2(encoding=enc, text=[texts["title"]]))
    if "album" in texts:
        frames.append(id3.TALB(encoding=enc, text=[texts["album"]]))
    return frames


def cover_first(path, offset=0):
    """mutagen orders the frames it writes with the text first. Real taggers
    often put the picture first, so that a reader has to look past the
    first bytes: this moves the APIC frames of the ID3v2.3/2.4 tag at
    `offset` (as mutagen wrote it: no unsynchronisation, no extended
    header) before the others, keeping the tag's size."""
    with open(path, "rb") as f:
        data = f.read()
    header = data[offset:offset + 10]
    assert header[:3] == b"ID3" and header[3] in (3, 4) and header[5] == 0
    size = syncsafe_value(header[6:10])
    body = data[offset + 10:offset + 10 + size]
    frames, position = [], 0
    while position + 10 <= len(body) and body[position] != 0:
        raw = body[position + 4:position + 8]
        length = (syncsafe_value(raw) if header[3] == 4
                  else struct.unpack(">I", raw)[0])
        frames.append(body[position:position + 10 + length])
        position += 10 + length
    pictures = [f for f in frames if f[:4] == b"APIC"]
    others = [f for f in frames if f[:4] != b"APIC"]
    reordered = b"".join(pictures + others)
    body = reordered + body[len(reordered):]
    with open(path, "wb") as f:
        f.write(data[:offset + 10] + body + data[offset + 10 + size:])


def syncsafe_value(raw):
    return raw[0] << 21 | raw[1] << 14 | raw[2] << 7 | raw[3]


def syncsafe(value):
    return bytes([(value >> 21) & 0x7F, (value >> 14) & 0x7F,
                  (value >> 7) & 0x7F, value & 0x7F])


def id3v2(texts, version=4, encoding="utf8", cover=False, v1=False,
          artist_frame="TPE1"):
    def tag(path):
        tags = id3.ID3()
        for frame in id3_frames(texts, encoding, cover, artist_frame):
            tags.add(frame)
        tags.save(path, v2_version=version, v1=2 if v1 else 0)
        if cover:
            cover_first(path)
    return tag


def id3_file_type(cls, texts, version=4, encoding="utf8", cover=False):
    """ID3v2 inside a container that mutagen places itself: the RIFF
    "id3 " chunk, the AIFF "ID3 " chunk, the DSF metadata."""
    def tag(path):
        audio = cls(path)
        audio.add_tags()
        for frame in id3_frames(texts, encoding, cover):
            audio.tags.add(frame)
        audio.save(v2_version=version)
    return tag


def id3v22_tag(texts, encoding):
    """mutagen writes no ID3v2.2: TT2/TP1/TAL frames by hand, each a 6-byte
    header (three-letter ID, 24-bit size), text in ISO-8859-1 (0) or UTF-16
    with a byte order mark (1)."""
    def encode(text):
        if encoding == "latin1":
            return b"\x00" + text.encode("latin-1")
        return b"\x01" + text.encode("utf-16")  # BOM, native (LE) order

    frames = b""
    for frame_id, field in ((b"TP1", "artist"), (b"TT2", "title"),
                            (b"TAL", "album")):
        payload = encode(texts[field])
        frames += frame_id + struct.pack(">I", len(payload))[1:] + payload
    frames += b"\0" * 64  # padding
    return b"ID3\x02\x00\x00" + syncsafe(len(frames)) + frames


def unsynchronise(data):
    """ID3v2 unsynchronisation: a zero byte after each 0xFF that is followed
    by 0xE0 or more or by a zero byte, and after a final 0xFF."""
    out = bytearray()
    for i, byte in enumerate(data):
        out.append(byte)
        if byte == 0xFF and (i + 1 == len(data) or data[i + 1] >= 0xE0
                             or data[i + 1] == 0):
            out.append(0)
    return bytes(out)


def unsynchronised_id3v23(texts):
    """mutagen writes no unsynchronisation: a 2.3 tag whose whole body is
    unsynchronised (header flag 0x80). The picture's bytes and the texts'
    'ÿ' (0xFF in Latin-1) give it bytes to escape."""
    body = b""
    picture = b"\x00image/jpeg\x00\x03\x00" + cover_art(8 * 1024)
    body += b"APIC" + struct.pack(">I", len(picture)) + b"\0\0" + picture
    for frame_id, field in ((b"TPE1", "artist"), (b"TIT2", "title"),
                            (b"TALB", "album")):
        payload = b"\x00" + texts[field].encode("latin-1")
        body += frame_id + struct.pack(">I", len(payload)) + b"\0\0" + payload
    body = unsynchronise(body) + b"\0" * 32
    return b"ID3\x03\x00\x80" + syncsafe(len(body)) + body


def unsynchronised_id3v24(texts):
    """A 2.4 tag whose frames are each unsynchronised (frame format flag
    0x02) with a data length indicator (0x01) giving the size before."""
    body = b""
    picture = b"\x00image/jpeg\x00\x03\x00" + cover_art(8 * 1024)
    frames = [(b"APIC", picture)]
    for frame_id, field in ((b"TPE1", "artist"), (b"TIT2", "title"),
                            (b"TALB", "album")):
        frames.append((frame_id, b"\x00" + texts[field].encode("latin-1")))
    for frame_id, payload in frames:
        stored = syncsafe(len(payload)) + unsynchronise(payload)
        body += frame_id + syncsafe(len(stored)) + b"\x00\x03" + stored
    body += b"\0" * 32
    return b"ID3\x04\x00\x00" + syncsafe(len(body)) + body


def prepend(make_bytes):
    def tag(path):
        with open(path, "rb") as f:
            audio = f.read()
        with open(path, "wb") as f:
            f.write(make_bytes() + audio)
    return tag


def id3v1_tag(title, artist, album, comment=b"Veltrane fixture", track=7):
    """Bytes as given: ID3v1 texts have no declared encoding."""
    def field(raw, size):
        return raw[:size].ljust(size, b"\0")
    return (b"TAG" + field(title, 30) + field(artist, 30) + field(album, 30)
            + b"2001" + field(comment, 28) + b"\0" + bytes([track]) + b"\x11")


def append(make_bytes):
    def tag(path):
        with open(path, "ab") as f:
            f.write(make_bytes())
    return tag


def apev2_tag(texts):
    def tag(path):
        tags = apev2.APEv2()
        for key, field in (("Artist", "artist"), ("Title", "title"),
                           ("Album", "album")):
            if field in texts:
                value = texts[field]
                tags[key] = value if isinstance(value, list) else [value]
        tags.save(path)
    return tag


def vorbis_comment(cls, fields, cover=False):
    """`fields`: (name as written, value or values) pairs, so that the case
    of a field's name and repeated fields can be chosen. A picture comes
    before the texts: in FLAC its own block ahead of the comment block, in
    Ogg the first comment."""
    def tag(path):
        audio = cls(path)
        if audio.tags is None:
            audio.add_tags()
        if cover:
            picture = flac.Picture()
            picture.type, picture.mime = 3, "image/jpeg"
            picture.width = picture.height = 300
            picture.depth = 24
            picture.data = cover_art()
            if cls is flac.FLAC:
                audio.add_picture(picture)
                blocks = audio.metadata_blocks
                comment = next(b for b in blocks
                               if isinstance(b, flac.VCFLACDict))
                blocks.remove(comment)
                blocks.insert(blocks.index(audio.pictures[-1]) + 1, comment)
            else:
                audio.tags["METADATA_BLOCK_PICTURE"] = [
                    base64.b64encode(picture.write()).decode("ascii")]
        for name, value in fields:
            audio.tags[name] = value if isinstance(value, list) else [value]
        audio.save()
    return tag


def mp4_tag(fields, cover=False):
    def tag(path):
        audio = mp4.MP4(path)
        if audio.tags is None:
            audio.add_tags()
        if cover:
            audio.tags["covr"] = [mp4.MP4Cover(
                cover_art(), imageformat=mp4.MP4Cover.FORMAT_JPEG)]
        for name, value in fields:
            audio.tags[name] = value if isinstance(value, list) else [value]
        audio.save()
        if cover:
            cover_item_first(path)
    return tag


def cover_item_first(path):
    """mutagen writes the ilst items in iTunes' order, the picture last;
    this moves the covr item first. The ilst atom keeps its size, so no
    other atom or offset changes."""
    with open(path, "rb") as f:
        data = f.read()
    start = data.index(b"ilst") - 4
    end = start + struct.unpack(">I", data[start:start + 4])[0]
    items, position = [], start + 8
    while position < end:
        size = struct.unpack(">I", data[position:position + 4])[0]
        items.append(data[position:position + size])
        position += size
    items.sort(key=lambda item: item[4:8] != b"covr")
    with open(path, "wb") as f:
        f.write(data[:start + 8] + b"".join(items) + data[end:])


def asf_tag(fields, cover=False):
    def tag(path):
        audio = asf.ASF(path)
        for name, value in fields:
            audio[name] = value if isinstance(value, list) else [value]
        if cover:
            picture = (b"\x03" + struct.pack("<I", len(cover_art()))
                       + "image/jpeg\0".encode("utf-16-le") + b"\0\0"
                       + cover_art())
            audio["WM/Picture"] = [asf.ASFByteArrayAttribute(picture)]
        audio.save()
    return tag


def riff_info_cp1252(artist, title, album):
    """A LIST/INFO chunk of Windows-1252 bytes, as Windows tools write it;
    ffmpeg writes UTF-8 ones (the other WAV fixture)."""
    def tag(path):
        entries = b""
        for chunk_id, text in ((b"IART", artist), (b"INAM", title),
                               (b"IPRD", album)):
            value = text + b"\0"
            entries += chunk_id + struct.pack("<I", len(value)) + value
            if len(value) % 2:
                entries += b"\0"
        chunk = b"LIST" + struct.pack("<I", 4 + len(entries)) + b"INFO" + entries
        with open(path, "rb") as f:
            data = f.read()
        data = data + chunk
        data = data[:4] + struct.pack("<I", len(data) - 8) + data[8:]
        with open(path, "wb") as f:
            f.write(data)
    return tag


def both(*taggers):
    def tag(path):
        for tagger in taggers:
            tagger(path)
    return tag


def nothing(path):
    pass


# -- The fixtures ---------------------------------------------------------------

def shown(texts):
    """What the page shows of `texts`: several values joined with "; "."""
    return {field: joined(value) if isinstance(value, list) else value
            for field, value in texts.items()}


def fixture(name, format_name, audio, seconds, tagger, written):
    return {"name": name, "format": format_name, "audio": audio,
            "seconds": seconds, "tag": tagger,
            "written": {"artist": "", "title": "", "album": "",
                        **shown(written)}}


CP1252_ARTIST = b"Caf\xe9 \x93Quoted\x94 \x80uro"   # “ ” € in Windows-1252
CP1252_SHOWN = "Caf\u00e9 \u201cQuoted\u201d \u20acuro"

FIXTURES = [
    # MP3, CBR without a Xing/Info frame: the length comes from the bit rate.
    fixture("mp3-cbr-id3v23-latin1.mp3", "MP3", lame("-b", "128", "-t"), 2.6,
            id3v2(LATIN1, version=3, encoding="latin1"), LATIN1),
    # CBR with LAME's Info frame.
    fixture("mp3-cbr-info-id3v24-utf8.mp3", "MP3", lame("-b", "160"), 1.3,
            id3v2(MIXED, version=4, encoding="utf8"), MIXED),
    # VBR with a Xing frame.
    fixture("mp3-vbr-xing-id3v24-utf16.mp3", "MP3", lame("-V", "4"), 2.9,
            id3v2(CJK, version=4, encoding="utf16"), CJK),
    fixture("mp3-vbr-id3v24-utf16be-emoji.mp3", "MP3", lame("-V", "6"), 1.7,
            id3v2(EMOJI, version=4, encoding="utf16be"), EMOJI),
    fixture("mp3-id3v23-utf16-emoji.mp3", "MP3", lame("-b", "96"), 0.8,
            id3v2(EMOJI, version=3, encoding="utf16"), EMOJI),
    # 100 KiB of cover art before the text frames.
    fixture("mp3-id3v23-cover-first.mp3", "MP3", lame("-V", "5"), 2.2,
            id3v2(MIXED, version=3, encoding="utf16", cover=True), MIXED),
    fixture("mp3-id3v24-cover-first-id3v1.mp3", "MP3", lame("-b", "128"), 1.4,
            id3v2(LATIN1, version=4, encoding="utf8", cover=True, v1=True),
            LATIN1),
    # Several artists: NUL-separated in 2.4, "/" as mutagen joins them in 2.3.
    fixture("mp3-id3v24-several-artists.mp3", "MP3", lame("-b", "128"), 1.0,
            id3v2({**LATIN1, "artist": SEVERAL_ARTISTS}, version=4),
            {**LATIN1, "artist": SEVERAL_ARTISTS}),
    fixture("mp3-id3v23-several-artists.mp3", "MP3", lame("-b", "128"), 1.0,
            id3v2({**LATIN1, "artist": SEVERAL_ARTISTS}, version=3,
                  encoding="utf16"),
            {**LATIN1, "artist": "Simon/Garfunkel"}),
    # 200-character title; the ID3v1 tag holds its first 30 bytes.
    fixture("mp3-id3v24-long-title-id3v1.mp3", "MP3", lame("-b", "128"), 2.0,
            id3v2(LONG, version=4, v1=True), LONG),
    # Only the album artist (TPE2): shown as the artist.
    fixture("mp3-id3v24-album-artist-only.mp3", "MP3", lame("-b", "128"), 1.1,
            id3v2({**LATIN1}, version=4, artist_frame="TPE2"), LATIN1),
    # ID3v2.2, written by hand.
    fixture("mp3-id3v22-latin1.mp3", "MP3", lame("-b", "128"), 1.2,
            prepend(lambda: id3v22_tag(LATIN1, "latin1")), LATIN1),
    fixture("mp3-id3v22-utf16.mp3", "MP3", lame("-b", "128"), 1.2,
            prepend(lambda: id3v22_tag(CJK, "utf16")), CJK),
    # Unsynchronisation, written by hand.
    fixture("mp3-id3v23-unsynchronised.mp3", "MP3", lame("-b", "128"), 1.5,
            prepend(lambda: unsynchronised_id3v23(
                {"artist": "\u00ff\u00ffrjan", "title": "Sync\u00ff\u00ff",
                 "album": "\u00ff"})),
            {"artist": "\u00ff\u00ffrjan", "title": "Sync\u00ff\u00ff",
             "album": "\u00ff"}),
    fixture("mp3-id3v24-unsynchronised-frames.mp3", "MP3", lame("-b", "128"),
            1.5,
            prepend(lambda: unsynchronised_id3v24(
                {"artist": "\u00ff\u00ffrjan", "title": "Sync\u00ff\u00ff",
                 "album": "\u00ff"})),
            {"artist": "\u00ff\u00ffrjan", "title": "Sync\u00ff\u00ff",
             "album": "\u00ff"}),
    # ID3v1 alone: Windows-1252 bytes, and bytes after a field's zero.
    fixture("mp3-id3v1-cp1252.mp3", "MP3", lame("-b", "128", "-t"), 1.8,
            append(lambda: id3v1_tag(b"Na\xefve", CP1252_ARTIST,
                                     b"Cr\xe8me Br\xfbl\xe9e")),
            {"artist": CP1252_SHOWN, "title": "Na\u00efve",
             "album": "Cr\u00e8me Br\u00fbl\u00e9e"}),
    fixture("mp3-id3v1-junk-after-zero.mp3", "MP3", lame("-b", "128", "-t"),
            1.8,
            append(lambda: id3v1_tag(b"Abc\0xyz", b"Artist\0\0junk",
                                     b"Album")),
            {"artist": "Artist", "title": "Abc", "album": "Album"}),
    # APEv2 alone, then ID3v2 + APEv2 + ID3v1 filling each other's gaps.
    fixture("mp3-apev2.mp3", "MP3", lame("-b", "128"), 1.6,
            apev2_tag(CJK), CJK),
    fixture("mp3-id3v2-apev2-id3v1-field-by-field.mp3", "MP3",
            lame("-b", "128"), 1.6,
            both(id3v2({"title": "Title from ID3v2"}, version=4),
                 apev2_tag({"artist": "Artist from APEv2"}),
                 append(lambda: id3v1_tag(b"Title from ID3v1",
                                          b"Artist from ID3v1",
                                          b"Album from ID3v1"))),
            {"title": "Title from ID3v2", "artist": "Artist from APEv2",
             "album": "Album from ID3v1"}),
    fixture("mp3-untagged.mp3", "MP3", lame("-V", "2"), 2.4, nothing, {}),
    # MPEG-1 Layer II.
    fixture("mp2-id3v23.mp2", "MP2", ffmpeg_audio("-c:a", "mp2", "-b:a", "192k"),
            1.9, id3v2(LATIN1, version=3, encoding="latin1", v1=True), LATIN1),

    # FLAC.
    fixture("flac-vorbis-comment.flac", "FLAC", flac_audio(), 2.3,
            vorbis_comment(flac.FLAC, [("ARTIST", CJK["artist"]),
                                       ("TITLE", CJK["title"]),
                                       ("ALBUM", CJK["album"])]), CJK),
    # Field names in other cases, several artists, a picture before them.
    fixture("flac-cover-first-several-artists.flac", "FLAC", flac_audio(),
            1.1,
            vorbis_comment(flac.FLAC, [("Artist", SEVERAL_ARTISTS),
                                       ("title", EMOJI["title"]),
                                       ("AlBuM", EMOJI["album"])],
                           cover=True),
            {"artist": SEVERAL_ARTISTS, "title": EMOJI["title"],
             "album": EMOJI["album"]}),
    fixture("flac-after-id3v2.flac", "FLAC", flac_audio(), 1.4,
            both(vorbis_comment(flac.FLAC, [("ARTIST", LATIN1["artist"]),
                                            ("TITLE", LATIN1["title"]),
                                            ("ALBUM", LATIN1["album"])]),
                 prepend(lambda: id3v22_tag(
                     {"artist": "ID3 Artist", "title": "ID3 Title",
                      "album": "ID3 Album"}, "latin1"))),
            LATIN1),

    # Ogg.
    fixture("ogg-vorbis.ogg", "Ogg Vorbis", oggenc, 2.5,
            vorbis_comment(oggvorbis.OggVorbis,
                           [("ARTIST", MIXED["artist"]),
                            ("TITLE", MIXED["title"]),
                            ("ALBUM", MIXED["album"])]), MIXED),
    # A 100 KiB picture makes the comment packet span many pages.
    fixture("ogg-vorbis-cover-long-title.ogg", "Ogg Vorbis", oggenc, 1.2,
            vorbis_comment(oggvorbis.OggVorbis,
                           [("artist", SEVERAL_ARTISTS),
                            ("title", LONG["title"]),
                            ("album", LONG["album"])], cover=True),
            {"artist": SEVERAL_ARTISTS, "title": LONG["title"],
             "album": LONG["album"]}),
    fixture("opus.opus", "Opus", opusenc, 2.2,
            vorbis_comment(oggopus.OggOpus, [("ARTIST", EMOJI["artist"]),
                                             ("TITLE", EMOJI["title"]),
                                             ("ALBUM", EMOJI["album"])]),
            EMOJI),
    fixture("speex.spx", "Speex",
            ffmpeg_audio("-c:a", "libspeex", rate=16000, channels=1), 1.7,
            vorbis_comment(oggspeex.OggSpeex, [("ARTIST", LATIN1["artist"]),
                                               ("TITLE", LATIN1["title"]),
                                               ("ALBUM", LATIN1["album"])]),
            LATIN1),
    fixture("ogg-flac.oga", "Ogg FLAC",
            flac_audio("--ogg", "--serial-number=1"), 1.9,
            vorbis_comment(oggflac.OggFLAC, [("ARTIST", CJK["artist"]),
                                             ("TITLE", CJK["title"]),
                                             ("ALBUM", CJK["album"])]), CJK),

    # MP4: moov after mdat (ffmpeg's default) and before it (faststart).
    fixture("m4a-aac.m4a", "M4A", ffmpeg_audio("-c:a", "aac", "-b:a", "96k"),
            2.7,
            mp4_tag([("\xa9ART", MIXED["artist"]), ("\xa9nam", MIXED["title"]),
                     ("\xa9alb", MIXED["album"])]), MIXED),
    fixture("m4a-aac-faststart-cover.m4a", "M4A",
            ffmpeg_audio("-c:a", "aac", "-b:a", "64k", "-movflags",
                         "+faststart"), 1.3,
            mp4_tag([("\xa9ART", SEVERAL_ARTISTS), ("\xa9nam", LONG["title"]),
                     ("\xa9alb", CJK["album"])], cover=True),
            {"artist": SEVERAL_ARTISTS, "title": LONG["title"],
             "album": CJK["album"]}),
    fixture("m4a-album-artist-only.m4a", "M4A",
            ffmpeg_audio("-c:a", "aac", "-b:a", "64k"), 1.0,
            mp4_tag([("aART", EMOJI["artist"]), ("\xa9nam", EMOJI["title"]),
                     ("\xa9alb", EMOJI["album"])]), EMOJI),
    fixture("m4a-alac.m4a", "M4A", ffmpeg_audio("-c:a", "alac"), 0.9,
            mp4_tag([("\xa9ART", LATIN1["artist"]),
                     ("\xa9nam", LATIN1["title"]),
                     ("\xa9alb", LATIN1["album"])]), LATIN1),
    fixture("m4b-audiobook.m4b", "M4B",
            ffmpeg_audio("-c:a", "aac", "-b:a", "48k", "-f", "ipod"), 3.0,
            mp4_tag([("\xa9ART", CJK["artist"]), ("\xa9nam", CJK["title"]),
                     ("\xa9alb", CJK["album"])]), CJK),

    # ASF: Content Description (Title, Author) and Extended Content
    # Description (WM/AlbumTitle, WM/AlbumArtist).
    fixture("wma-v2.wma", "WMA", ffmpeg_audio("-c:a", "wmav2", "-b:a", "64k"),
            2.1,
            asf_tag([("Author", CJK["artist"]), ("Title", CJK["title"]),
                     ("WM/AlbumTitle", CJK["album"])]), CJK),
    fixture("wma-album-artist-cover.wma", "WMA",
            ffmpeg_audio("-c:a", "wmav2", "-b:a", "64k"), 1.4,
            asf_tag([("WM/AlbumArtist", EMOJI["artist"]),
                     ("Title", EMOJI["title"]),
                     ("WM/AlbumTitle", EMOJI["album"])], cover=True),
            EMOJI),

    # WAV: LIST/INFO as ffmpeg (UTF-8) and Windows tools (Windows-1252)
    # write it, and an "id3 " chunk.
    fixture("wav-list-info-utf8.wav", "WAV",
            ffmpeg_audio("-c:a", "pcm_s16le", "-metadata",
                         "artist=" + MIXED["artist"], "-metadata",
                         "title=" + MIXED["title"], "-metadata",
                         "album=" + MIXED["album"], bitexact=False), 1.2,
            nothing, MIXED),
    fixture("wav-list-info-cp1252.wav", "WAV",
            ffmpeg_audio("-c:a", "pcm_s16le"), 0.6,
            riff_info_cp1252(CP1252_ARTIST, b"Na\xefve", b"Cr\xe8me"),
            {"artist": CP1252_SHOWN, "title": "Na\u00efve",
             "album": "Cr\u00e8me"}),
    fixture("wav-id3-chunk.wav", "WAV", ffmpeg_audio("-c:a", "pcm_s16le"),
            1.6, id3_file_type(wave.WAVE, EMOJI, version=3, encoding="utf16"),
            EMOJI),

    # AIFF: NAME and AUTH chunks (ffmpeg), an "ID3 " chunk (mutagen); AIFC.
    fixture("aiff-name-auth.aiff", "AIFF",
            ffmpeg_audio("-metadata", "author=Kraftwerk", "-metadata",
                         "title=Numbers", bitexact=False), 0.7, nothing,
            {"artist": "Kraftwerk", "title": "Numbers"}),
    fixture("aiff-id3-chunk.aiff", "AIFF", ffmpeg_audio(), 1.8,
            id3_file_type(aiff.AIFF, CJK, version=4, encoding="utf8",
                          cover=True), CJK),
    fixture("aifc-sowt-id3-chunk.aifc", "AIFC",
            ffmpeg_audio("-c:a", "pcm_s16le", "-f", "aiff"), 1.3,
            id3_file_type(aiff.AIFF, LATIN1, version=3, encoding="latin1"),
            LATIN1),

    # APEv2-tagged formats.
    fixture("wavpack.wv", "WavPack", wavpack, 2.4, apev2_tag(MIXED), MIXED),
    fixture("wavpack-several-artists.wv", "WavPack", wavpack, 0.9,
            apev2_tag({**CJK, "artist": SEVERAL_ARTISTS}),
            {**CJK, "artist": SEVERAL_ARTISTS}),
    fixture("musepack.mpc", "Musepack", mpcenc, 2.0, apev2_tag(EMOJI), EMOJI),
    fixture("tta-apev2.tta", "TTA", ffmpeg_audio(), 1.5, apev2_tag(LATIN1),
            LATIN1),
    fixture("tta-id3v2.tta", "TTA", ffmpeg_audio(), 1.5,
            id3v2(CJK, version=4, encoding="utf8"), CJK),
    fixture("monkeys-audio.ape", "Monkey's Audio", monkeys_audio, 2.8,
            apev2_tag(LONG), LONG),

    # DSF: ID3v2 at the metadata offset.
    fixture("dsf.dsf", "DSF", dsf_audio, 0.5,
            id3_file_type(dsf.DSF, MIXED, version=4, encoding="utf8"), MIXED),
]


def stamp_text():
    with open(os.path.abspath(__file__), "rb") as f:
        script = f.read()
    return hashlib.sha256(script + mutagen.version_string.encode()).hexdigest()


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_tag_fixtures.py OUT_DIR")
    out_dir = sys.argv[1]
    stamp_path = os.path.join(out_dir, ".stamp")
    if (os.path.exists(stamp_path)
            and open(stamp_path).read() == stamp_text()):
        return
    shutil.rmtree(out_dir, ignore_errors=True)
    sources = Sources(os.path.join(out_dir, "sources"))
    os.makedirs(sources.folder)
    manifest = []
    for item in FIXTURES:
        path = os.path.join(out_dir, item["name"])
        try:
            item["audio"](sources, item["seconds"], path)
            item["tag"](path)
        except subprocess.CalledProcessError as error:
            sys.exit("%s: %s failed: %s" % (item["name"], error.cmd[0],
                                            error.stderr.decode(errors="replace")))
        manifest.append({"file": item["name"], "format": item["format"],
                         "seconds": item["seconds"],
                         "written": item["written"]})
    shutil.rmtree(sources.folder)
    with open(os.path.join(out_dir, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1, ensure_ascii=False)
    with open(stamp_path, "w") as f:
        f.write(stamp_text())


if __name__ == "__main__":
    main()
