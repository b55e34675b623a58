#!/usr/bin/env python3
"""What the program's own code can see of the platform layer.

  check_includes.py confined --compiler CXX [-I DIR]... --forbid TEXT... -- SOURCE...
      Preprocesses each source as the build would and fails if any header it
      takes in, however indirectly, has one of the texts in its path.
  check_includes.py acyclic DIR
      Fails if the units under DIR (a unit: name.h with name.cpp, in any
      folder) include each other in a cycle.
"""

import argparse
import os
import re
import shlex
import subprocess
import sys


def headers_seen(compiler, includes, source):
    """Every file the preprocessor reads for source. Headers it cannot find
    (moc's output, say) are taken as they are named, without reading them."""
    command = [compiler, '-std=c++17', '-fPIC', '-M', '-MG'] + ['-I' + d for d in includes] + [source]
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f'check_includes: {" ".join(command)} failed:\n{done.stderr}')
    rule = done.stdout.replace('\\\n', ' ')
    return shlex.split(rule.split(':', 1)[1])[1:]


def confined(args):
    faults = 0
    for source in args.sources:
        for header in headers_seen(args.compiler, args.include, source):
            path = os.path.normpath(header)
            hit = next((text for text in args.forbid if text in path), None)
            if hit:
                print(f'{source}: sees {path} ({hit})')
                faults += 1
    print(f'check_includes: {faults} fault' + ('' if faults == 1 else 's'))
    return 1 if faults else 0


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def acyclic(args):
    # A unit is named by its path under DIR without the extension; includes
    # are written from DIR's root ("kernel/form.h").
    units = {}
    for folder, _, names in os.walk(args.dir):
        for name in sorted(names):
            stem, ext = os.path.splitext(name)
            if ext in ('.h', '.cpp'):
                path = os.path.join(folder, name)
                with open(path, encoding='utf-8') as f:
                    text = f.read()
                unit = os.path.relpath(os.path.join(folder, stem), args.dir)
                deps = units.setdefault(unit, set())
                deps.update(os.path.splitext(i)[0] for i in INCLUDE.findall(text))
    for unit, deps in units.items():
        deps.discard(unit)
        deps.intersection_update(units)

    # Depth-first: a unit met again while its own walk is open closes a cycle.
    state = {}
    cycles = []

    def walk(unit, path):
        state[unit] = 'open'
        for dep in sorted(units[unit]):
            if state.get(dep) == 'open':
                cycles.append(path[path.index(dep):] + [dep])
            elif dep not in state:
                walk(dep, path + [dep])
        state[unit] = 'done'

    for unit in sorted(units):
        if unit not in state:
            walk(unit, [unit])
    for cycle in cycles:
        print(f'{args.dir}: units include each other: {" -> ".join(cycle)}')
    print(f'check_includes: {len(cycles)} cycle' + ('' if len(cycles) == 1 else 's'))
    return 1 if cycles else 0


def main():
    parser = argparse.ArgumentParser()
    commands = parser.add_subparsers(dest='command', required=True)
    p = commands.add_parser('confined')
    p.add_argument('--compiler', required=True)
    p.add_argument('-I', dest='include', action='append', default=[])
    p.add_argument('--forbid', nargs='+', required=True)
    p.add_argument('sources', nargs='+')
    p.set_defaults(run=confined)
    p = commands.add_parser('acyclic')
    p.add_argument('dir')
    p.set_defaults(run=acyclic)
    args = parser.parse_args()
    return args.run(args)


if __name__ == '__main__':
    sys.exit(main())
