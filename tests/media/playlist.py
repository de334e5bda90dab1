"""The playlist as the page lists it: file names and "title — artist" texts."""

from html.parser import HTMLParser
from pathlib import Path

PAGE = Path(__file__).resolve().parents[2] / "page" / "player.html"


class _PlaylistItems(HTMLParser):
    def __init__(self):
        super().__init__()
        self.depth = 0  # > 0 inside <ul class="playlist">
        self.items = []  # [file, text]

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "ul" and "playlist" in (attrs.get("class") or "").split():
            self.depth = 1
        elif self.depth and tag == "ul":
            self.depth += 1
        elif self.depth and tag == "li":
            self.items.append([attrs.get("data-file"), ""])

    def handle_endtag(self, tag):
        if self.depth and tag == "ul":
            self.depth -= 1

    def handle_data(self, data):
        if self.depth and self.items:
            self.items[-1][1] += data


def playlist():
    """[(file, title, artist)] in page order."""
    parser = _PlaylistItems()
    parser.feed(PAGE.read_text(encoding="utf-8"))
    entries = []
    for file, text in parser.items:
        title, _, artist = text.strip().removeprefix("▶").strip().partition(" — ")
        entries.append((file, title, artist))
    return entries
