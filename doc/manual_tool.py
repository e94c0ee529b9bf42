#!/usr/bin/env python3
"""Builds the user manual and checks its links.

  manual_tool.py build SOURCE_DIR OUT_DIR SHOTS_DIR QHELPGENERATOR
      Lays out the pages in OUT_DIR/html (a screenshot missing from SHOTS_DIR
      becomes a line of placeholder text), checks every link and builds
      OUT_DIR/sendaway.qch and OUT_DIR/sendaway.qhc. Fails on a broken link
      and on any warning of the help generator.
  manual_tool.py check HTML_DIR
      Checks that every href and src of the pages resolves: the file exists
      and, where a #fragment is given, the page has that id.
"""
import html
import html.parser
import os
import re
import struct
import subprocess
import sys
import urllib.parse

MAX_WIDTH = 640
IMG = re.compile(r'<img\s+src="shots/([^"]+)"\s+alt="([^"]*)">')


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids = set()
        self.links = []  # (attribute, value, line)

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ("id", "name") and value:
                if name == "id" and value in self.ids:
                    self.links.append(("duplicate id", value, self.getpos()[0]))
                self.ids.add(value)
            elif name in ("href", "src") and value is not None:
                self.links.append((name, value, self.getpos()[0]))


def parse(path):
    page = Page()
    with open(path, encoding="utf-8") as f:
        page.feed(f.read())
    page.close()
    return page


def check(html_dir):
    """The problems found, one text each; none when every link resolves."""
    problems = []
    pages = {}
    for name in sorted(os.listdir(html_dir)):
        if name.endswith(".html"):
            pages[name] = parse(os.path.join(html_dir, name))
    if not pages:
        return ["no pages in " + html_dir]
    for name, page in pages.items():
        for attr, value, line in page.links:
            where = "%s:%d: " % (name, line)
            if attr == "duplicate id":
                problems.append(where + "id %r given twice" % value)
                continue
            url = urllib.parse.urlsplit(value)
            if url.scheme or url.netloc:
                problems.append(where + "link leaves the manual: " + value)
                continue
            target = urllib.parse.unquote(url.path) or name
            path = os.path.normpath(os.path.join(html_dir, target))
            if not path.startswith(os.path.abspath(html_dir)) and not path.startswith(html_dir):
                problems.append(where + "link leaves the manual: " + value)
            elif not os.path.isfile(path):
                problems.append(where + "no file " + target)
            elif url.fragment:
                ids = pages[target].ids if target in pages else set()
                if url.fragment not in ids:
                    problems.append(where + "no section #%s in %s" % (url.fragment, target))
    return problems


def put(path, data):
    """Writes a file whole in one step, so that a reader meanwhile (a test
    running beside a rebuild) finds the old file or the new one."""
    temporary = path + ".new"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def lay_out(source_dir, html_dir, shots_dir):
    os.makedirs(os.path.join(html_dir, "shots"), exist_ok=True)
    written = set()
    missing = []

    def picture(match):
        name, alt = match.group(1), match.group(2)
        shot = os.path.join(shots_dir, name)
        if os.path.isfile(shot):
            with open(shot, "rb") as f:
                data = f.read()
            put(os.path.join(html_dir, "shots", name), data)
            written.add(os.path.join("shots", name))
            # The help viewer shows a picture at the size its tag gives: a wide
            # screen is scaled down to the page.
            width, height = struct.unpack(">II", data[16:24])
            if width > MAX_WIDTH:
                height, width = height * MAX_WIDTH // width, MAX_WIDTH
            return '<img src="shots/%s" alt="%s" width="%d" height="%d">' % (
                name, alt, width, height)
        missing.append(name)
        return ('<span class="shot-missing">Screenshot: %s (%s is made by '
                "scripts/manual-screenshots.sh)</span>" % (alt, html.escape(name)))

    for name in sorted(os.listdir(source_dir)):
        with open(os.path.join(source_dir, name), "rb") as f:
            data = f.read()
        if name.endswith(".html"):
            data = IMG.sub(picture, data.decode("utf-8")).encode("utf-8")
        elif not name.endswith((".css", ".qhcp")):
            continue
        put(os.path.join(html_dir, name), data)
        written.add(name)
    # The help project lists the screenshots there are (a pattern that matches
    # nothing is a warning of the generator).
    shots = sorted(n[len("shots/"):] for n in written if n.startswith("shots/"))
    listed = "".join("<file>shots/%s</file>" % html.escape(n) for n in shots)
    for name in os.listdir(source_dir):
        if name.endswith(".qhp"):
            with open(os.path.join(source_dir, name), encoding="utf-8") as f:
                text = f.read().replace("<file>shots/*.png</file>", listed)
            put(os.path.join(html_dir, name), text.encode("utf-8"))
            written.add(name)
    # Pages and pictures the sources no longer have go.
    for folder in (html_dir, os.path.join(html_dir, "shots")):
        for name in os.listdir(folder):
            relative = os.path.relpath(os.path.join(folder, name), html_dir)
            if os.path.isfile(os.path.join(folder, name)) and relative not in written:
                os.remove(os.path.join(folder, name))
    return missing


def build(source_dir, out_dir, shots_dir, generator):
    html_dir = os.path.join(out_dir, "html")
    missing = lay_out(source_dir, html_dir, shots_dir)
    if missing:
        print("manual: %d screenshot(s) not made yet, placeholders instead" % len(missing))
    problems = check(html_dir)
    if problems:
        for p in problems:
            print("manual: " + p, file=sys.stderr)
        return 1
    run = subprocess.run([generator, "-c", "sendaway.qhcp", "-o", "sendaway.qhc"],
                         cwd=html_dir, capture_output=True, text=True,
                         env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    said = [l for l in (run.stdout + run.stderr).splitlines()
            if l.strip() and not l.startswith("QStandardPaths:")]
    complaints = [l for l in said if re.search(r"warning|error|cannot|does not", l, re.I)]
    if run.returncode != 0 or complaints:
        for l in said:
            print("qhelpgenerator: " + l, file=sys.stderr)
        return 1
    for name in ("sendaway.qch", "sendaway.qhc"):
        os.replace(os.path.join(html_dir, name), os.path.join(out_dir, name))
    return 0


def main(argv):
    if len(argv) == 6 and argv[1] == "build":
        return build(*argv[2:])
    if len(argv) == 3 and argv[1] == "check":
        problems = check(argv[2])
        for p in problems:
            print(p, file=sys.stderr)
        return 1 if problems else 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
