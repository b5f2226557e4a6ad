"""The rows as CSV and JSON, read back by Python's csv and json modules.

Runs the Linux program with --format csv and --format json on a playlist
whose tags and playlist texts hold quotes, commas, line breaks, control
characters and non-ASCII text, with a missing file and a web address.

    page_formats_e2e.py BUILD_DIR
"""

import csv
import io
import json
import os
import subprocess
import sys
import tempfile
import unittest

from mutagen.id3 import ID3, TALB, TIT2, TPE1

BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else None

TAGS_ARTIST = 'Comma, Inc.\tTab'
TAGS_TITLE = 'Two\nlines, "quoted"\r\nand more'
TAGS_ALBUM = 'Ctl\x01\x1f end \u00fcn\u00ef \U0001F3B5 \u05e9\u05dc\u05d5\u05dd'
MISSING_ARTIST = 'Quote "q", comma'
MISSING_TITLE = 'Bell\x07 \u00fcn\u00ef'
FIELDS = ['line', 'artist', 'title', 'album', 'seconds', 'bytes', 'file',
          'text_from', 'path', 'url']


def id3v1_song(path, size, title, artist, album):
    """Zero bytes and an ID3v1 tag of Windows-1252 text."""
    def field(text, width):
        return text.encode('cp1252').ljust(width, b'\0')
    with open(path, 'wb') as song:
        song.write(bytes(size - 128) + b'TAG' + field(title, 30) +
                   field(artist, 30) + field(album, 30) + b'1999' +
                   field('', 30) + bytes([17]))


def records(text):
    """The raw records of a CSV text: splits at line ends outside quotes."""
    found, start, quoted = [], 0, False
    for at, char in enumerate(text):
        if char == '"':
            quoted = not quoted
        elif char == '\n' and not quoted:
            found.append(text[start:at + 1])
            start = at + 1
    assert start == len(text), 'the text ends inside a record'
    return found


class PageFormatsTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        folder = os.path.join(cls.work.name, 'Music Lists')
        os.makedirs(os.path.join(folder, 'sub'))
        cls.folder = folder
        tags_song = os.path.join(folder, 'tags.mp3')
        with open(tags_song, 'wb') as song:
            song.write(bytes(4000))
        tag = ID3()
        tag.add(TPE1(encoding=3, text=TAGS_ARTIST))
        tag.add(TIT2(encoding=3, text=TAGS_TITLE))
        tag.add(TALB(encoding=3, text=TAGS_ALBUM))
        tag.save(tags_song, v2_version=4)
        cls.tags_size = os.path.getsize(tags_song)
        id3v1_song(os.path.join(folder, 'sub', 'v1.mp3'), 1000,
                   'Caf\u00e9', 'Say "hi"', 'a,b')
        lines = ['#EXTM3U',
                 '#EXTINF:185,Ignored - the tags win', 'tags.mp3',
                 '#EXTINF:-1,x', 'sub/v1.mp3',
                 '#EXTINF:42,%s - %s' % (MISSING_ARTIST, MISSING_TITLE),
                 'missing.mp3',
                 '#EXTINF:7,Radio', 'http://radio.example/live']
        cls.playlist = os.path.join(folder, 'rock.m3u8')
        with open(cls.playlist, 'w', encoding='utf-8', newline='') as out:
            out.write('\r\n'.join(lines) + '\r\n')
        env = dict(os.environ, VELTRANE_CLASSES=os.path.join(
            cls.work.name, 'classes.sqlite'))
        env.pop('DISPLAY', None)
        env.pop('WAYLAND_DISPLAY', None)
        for page_format in ('csv', 'json'):
            subprocess.run(
                [os.path.join(BUILD, 'veltrane'), '--no-open', '--format',
                 page_format, cls.playlist],
                env=env, check=True, stdin=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def expected_songs(self):
        def path(name):
            return os.path.join(self.folder, name)
        def url(name):
            return 'file://' + path(name).replace(' ', '%20')
        return [
            {'line': 3, 'artist': TAGS_ARTIST, 'title': TAGS_TITLE,
             'album': TAGS_ALBUM, 'seconds': 185, 'bytes': self.tags_size,
             'file': 'found', 'text_from': 'tags', 'path': path('tags.mp3'),
             'url': url('tags.mp3')},
            {'line': 5, 'artist': 'Say "hi"', 'title': 'Caf\u00e9',
             'album': 'a,b', 'seconds': None, 'bytes': 1000, 'file': 'found',
             'text_from': 'tags', 'path': path('sub/v1.mp3'),
             'url': url('sub/v1.mp3')},
            {'line': 7, 'artist': MISSING_ARTIST, 'title': MISSING_TITLE,
             'album': None, 'seconds': 42, 'bytes': None, 'file': 'missing',
             'text_from': 'playlist', 'path': path('missing.mp3'),
             'url': url('missing.mp3')},
            {'line': 9, 'artist': None, 'title': 'Radio', 'album': None,
             'seconds': 7, 'bytes': None, 'file': 'not a file',
             'text_from': 'playlist', 'path': 'http://radio.example/live',
             'url': 'http://radio.example/live'},
        ]

    def test_only_the_asked_files_are_written(self):
        self.assertEqual(sorted(os.listdir(self.folder)),
                         ['rock.csv', 'rock.json', 'rock.m3u8', 'sub',
                          'tags.mp3'])

    def test_csv_reads_back_record_for_record(self):
        with open(os.path.join(self.folder, 'rock.csv'), 'rb') as page:
            raw = page.read()
        self.assertFalse(raw.startswith(b'\xef\xbb\xbf'), 'byte order mark')
        text = raw.decode('utf-8')
        found = records(text)
        for record in found:
            self.assertTrue(record.endswith('\r\n'), repr(record))
        rows = list(csv.reader(io.StringIO(text, newline='')))
        self.assertEqual(len(found), len(rows))
        self.assertEqual(FIELDS, rows[0])
        expected = [[('' if value is None else str(value))
                     for value in song.values()]
                    for song in self.expected_songs()]
        self.assertEqual(expected, rows[1:])

    def test_json_holds_the_playlist_songs_totals_and_time_stamp(self):
        with open(os.path.join(self.folder, 'rock.json'), 'rb') as page:
            document = json.loads(page.read().decode('utf-8'))
        self.assertEqual(
            {'name': 'rock.m3u8', 'path': self.playlist,
             'url': 'file://' + self.playlist.replace(' ', '%20')},
            document['playlist'])
        self.assertEqual(self.expected_songs(), document['songs'])
        self.assertEqual({'songs': 4, 'seconds': 234,
                          'bytes': self.tags_size + 1000,
                          'unknown_lengths': 1}, document['totals'])
        self.assertIsInstance(document['created'], str)
        self.assertTrue(document['created'])


if __name__ == '__main__':
    unittest.main(verbosity=2)
