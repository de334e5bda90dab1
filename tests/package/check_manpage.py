#!/usr/bin/env python3
"""The manual page as man shows it, against what the program itself says: the synopsis is the
usage line, the theme and skin lists are the program's lists, the options described are the
options the usage names (and --help), and the defaults and version are the program's own.

    check_manpage.py BUILD_DIR SOURCE_DIR
"""
import os
import re
import socket
import subprocess
import sys

build, source = sys.argv[1], sys.argv[2]
program = os.path.join(build, "player-148-corvelle")
manpage = os.path.join(build, "man", "player-148-corvelle.1.gz")
failures = 0


def expect(what, expected, actual):
    global failures
    if expected == actual:
        print(f"ok   {what}")
    else:
        print(f"FAIL {what}:\n  expected {expected!r}\n  got      {actual!r}")
        failures += 1


def run(*args):
    return subprocess.run([program, *args], capture_output=True, text=True, check=True).stdout


# Rendered wide, unhyphenated and unjustified: each paragraph on one line, words as written.
env = dict(os.environ, MANWIDTH="4000", LC_ALL="C.UTF-8")
shown = subprocess.run(["man", "--nh", "--nj", "-P", "cat", "-l", manpage], capture_output=True, text=True,
                       check=True, env=env).stdout
sections, name = {}, None
for line in shown.splitlines():
    if re.match(r"^[A-Z][A-Z ]+$", line):
        name = line
        sections[name] = []
    elif name and line.strip():
        sections[name].append(line)


def subsection(title):
    lines = sections["OPTIONS"]
    at = next(i for i, line in enumerate(lines) if line.strip() == title)
    return lines[at + 1].split()


help_lines = run("--help").splitlines()
usage = help_lines[0].removeprefix("Usage: player-148-corvelle ")
expect("synopsis is the usage line", "player-148-corvelle " + usage, " ".join(sections["SYNOPSIS"][0].split()))
expect("themes are --theme's list", run("--theme").split(), subsection("Themes"))
expect("skins are --skin's list", run("--skin").split(), subsection("Skins"))

described = set()
for line in sections["OPTIONS"]:
    described.update(re.findall(r"^\s{7}(--[a-z]+)", line))
named = set(re.findall(r"--[a-z]+", usage)) | {"--help"}
expect("options described are the usage's and --help", sorted(named), sorted(described))

default_skin = re.search(r"Default skin: (\S+)", "\n".join(help_lines)).group(1)
options_text = " ".join(sections["OPTIONS"])
expect("default skin", [default_skin], re.findall(r"photo \(default (\S+?),", options_text))

# The default theme as the program starts with it: its start-up line, on a free port.
with socket.socket() as s:
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
started = subprocess.Popen(["timeout", "10", program, "--port", str(port)], stdout=subprocess.PIPE, text=True,
                           env=dict(os.environ, BROWSER="none"))
line = started.stdout.readline()
started.terminate()  # timeout passes it on to the program
started.wait()
theme = re.search(r"theme=([a-z-]+)", line).group(1)
expect("default theme", [theme], re.findall(r"colour theme \(default (\S+?)\)", options_text))
default_port = re.search(r"DEFAULT_PORT = (\d+);", open(os.path.join(source, "src", "cli.h")).read()).group(1)
expect("default port", [default_port], re.findall(r"127\.0\.0\.1 \(default (\d+)\)", options_text))

version = run("--version").split()[1]
expect("version in the footer", True, f"player-148-corvelle {version}" in shown.splitlines()[-1])

print(f"manual page check: {failures} failure(s)")
sys.exit(1 if failures else 0)
