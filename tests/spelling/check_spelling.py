#!/usr/bin/env python3
"""Spelling check of the textbook's texts with hunspell and its Russian dictionary.

Usage: python3 check_spelling.py ALLOWED_FILE TEXT_FILE...

Every word of every line of each TEXT_FILE is checked by
`hunspell -d ru_RU -i utf-8 -a`.  Words made of Latin letters are checked
too, so an English interface term passes only if ALLOWED_FILE lists it.
ALLOWED_FILE holds one word per line; '#' starts a comment.  A word of the
text is allowed if it is listed exactly as written, or if its lower-case form
is listed.

Each misspelt word is printed as FILE:LINE: WORD and the exit status is 1.
With no misspelt word a one-line summary is printed and the exit status is 0.
A missing hunspell or ru_RU dictionary, or an unreadable file, is an error
(exit status 1): the check never passes silently.
"""

import re
import shutil
import subprocess
import json
import sys

DICTIONARY = "ru_RU"
# A word: letters and digits (any script), with inner hyphens ("кое-что",
# "32-разрядной", "Quarnel-приложение").  Tokens without a letter are skipped.
WORD_RE = re.compile(r"[^\W_]+(?:-[^\W_]+)*")
HAS_LETTER_RE = re.compile(r"[^\W\d_]")
# The ending written after a number in figures: "1990-х", "5-й", "2-го".
NUMERAL_ENDING_RE = re.compile(
    r"й|я|е|х|м|ю|го|му|ми|ой|ый|ий|ая|ое|ые|ых|ым|ом|ей|ему|ого|ыми")
# Probes sent before the text's words: the first must be accepted and the
# second rejected, or the dictionary is not the Russian one that is expected.
PROBE_GOOD = "программирование"
PROBE_BAD = "пррограмированние"


def fail(message):
    print("check_spelling: error: " + message)
    sys.exit(1)


def captions(node):
    """Every text of a window definition a person reads or hears, in order."""
    if isinstance(node, dict):
        for key, value in node.items():
            if key in ("Caption", "AccessibleName", "AccessibleDescription") and isinstance(value, str):
                yield value
            else:
                yield from captions(value)
    elif isinstance(node, list):
        for item in node:
            yield from captions(item)


def read_lines(path):
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except (OSError, UnicodeDecodeError) as e:
        fail("cannot read %s: %s" % (path, e))
    if path.endswith(".json"):
        # A window definition: its captions, one a line.
        try:
            return list(captions(json.loads(text)))
        except ValueError as e:
            fail("cannot read %s: %s" % (path, e))
    return text.split("\n")


def read_allowed(path):
    allowed = set()
    for line in read_lines(path):
        word = line.split("#", 1)[0].strip()
        if word:
            allowed.add(word)
    return allowed


def is_allowed(word, allowed):
    # A word set in capitals (a heading, the main title) is the same word.
    return (word in allowed or word.lower() in allowed
            or (word.isupper() and word.capitalize() in allowed))


def run_hunspell(words):
    """Return, for each word, the list of its parts that hunspell rejects."""
    if shutil.which("hunspell") is None:
        fail("hunspell is not installed (Debian: apt-get install hunspell hunspell-ru)")
    # Pipe mode (-a): one input line gives one block of result lines ended by
    # an empty line; '^' makes hunspell read the rest of the line as text.
    text = "".join("^" + w + "\n" for w in words)
    try:
        proc = subprocess.run(
            ["hunspell", "-d", DICTIONARY, "-i", "utf-8", "-a"],
            input=text.encode("utf-8"), stdout=subprocess.PIPE,
            stderr=subprocess.PIPE, check=False)
    except OSError as e:
        fail("cannot run hunspell: %s" % e)
    err = proc.stderr.decode("utf-8", "replace").strip()
    if proc.returncode != 0:
        fail("hunspell failed (exit %d) - is the %s dictionary installed? "
             "(Debian: apt-get install hunspell-ru) %s"
             % (proc.returncode, DICTIONARY, err))
    out = proc.stdout.decode("utf-8", "replace").split("\n")
    if out and out[-1] == "":
        out.pop()               # the text after the final line end
    if not out or not out[0].startswith("@(#)"):
        fail("unexpected hunspell output (no pipe-mode banner): %s" % err)
    blocks, current = [], []
    for line in out[1:]:
        if line == "":
            blocks.append(current)
            current = []
            continue
        kind = line[0]
        if kind in "&?":        # & word count offset: suggestions
            current.append(line[2:].split(" ", 1)[0])
        elif kind == "#":       # # word offset
            current.append(line[2:].split(" ", 1)[0])
        elif kind in "*+-":     # correct (as is, by affix, as compound)
            pass
        else:
            fail("unexpected hunspell output line: %r" % line)
    if current:
        blocks.append(current)
    if len(blocks) != len(words):
        fail("hunspell answered %d lines for %d words" % (len(blocks), len(words)))
    return blocks


def main(argv):
    if len(argv) < 3:
        print("usage: check_spelling.py ALLOWED_FILE TEXT_FILE...")
        return 1
    allowed = read_allowed(argv[1])
    files = [(path, read_lines(path)) for path in argv[2:]]

    # Collect every distinct word that is not allowed as a whole.
    to_check = []
    seen = set()
    total_words = 0
    for _, lines in files:
        for line in lines:
            for word in WORD_RE.findall(line):
                if not HAS_LETTER_RE.search(word):
                    continue
                total_words += 1
                if word not in seen and not is_allowed(word, allowed):
                    seen.add(word)
                    to_check.append(word)

    results = run_hunspell([PROBE_GOOD, PROBE_BAD] + to_check)
    if results[0] or not results[1]:
        fail("the %s dictionary does not behave as a Russian dictionary "
             "(probe words %r / %r)" % (DICTIONARY, PROBE_GOOD, PROBE_BAD))

    # For each word, the misspelt pieces to report.  hunspell splits a word at
    # hyphens and digits ("Form1" is checked as "Form"); a rejected piece is
    # forgiven if it, or the hyphen-separated part holding it, is allowed.
    bad_parts = {}
    for word, rejected in zip(to_check, results[2:]):
        parts = word.split("-")
        report = []
        for piece in rejected:
            index = next((i for i, p in enumerate(parts) if p == piece),
                         next((i for i, p in enumerate(parts) if piece in p), None))
            owner = word if index is None else parts[index]
            if is_allowed(piece, allowed) or is_allowed(owner, allowed):
                continue
            if index and parts[index - 1].isdigit() and NUMERAL_ENDING_RE.fullmatch(owner):
                continue        # the case ending of a numeral: "1990-х", "2-й"
            if owner not in report:
                report.append(owner)
        if report:
            bad_parts[word] = report

    count = 0
    for path, lines in files:
        for number, line in enumerate(lines, start=1):
            for word in WORD_RE.findall(line):
                for part in bad_parts.get(word, ()):
                    print("%s:%d: %s" % (path, number, part))
                    count += 1
    if count:
        print("check_spelling: %d misspelt word(s) in %d file(s)" % (count, len(files)))
        return 1
    print("check_spelling: OK, %d file(s), %d word(s), no misspelt words"
          % (len(files), total_words))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
