#!/usr/bin/env python3
"""Checks the product's includes: every header is named from the tree's root, no layer includes a higher
one (platform, host, shell, commands, dialogs, plugin, from the bottom), and no two modules (a header and
its implementations) include each other in a loop. Usage: scripts/check-layers.py [tree]; exit 1 on a
finding."""
import os, re, sys, collections
root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
layers = ['platform', 'host', 'shell', 'commands', 'dialogs', 'plugin']
rank = {l: i for i, l in enumerate(layers)}
inc = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
mods = collections.defaultdict(set)   # module -> modules it includes
bad = []
def module_of(path):
    # platform/posix/x.cpp and platform/x.h are one concept module 'platform/x'
    p = path.replace('platform/posix/', 'platform/').replace('platform/win32/', 'platform/')
    return os.path.splitext(p)[0]
for layer in layers + ['resources']:
    for dp, dn, fn in os.walk(os.path.join(root, layer)):
        for f in fn:
            if not f.endswith(('.h', '.cpp')):
                continue
            rel = os.path.relpath(os.path.join(dp, f), root)
            m = module_of(rel)
            for line in open(os.path.join(dp, f), encoding='utf-8', errors='ignore'):
                r = inc.match(line)
                if not r:
                    continue
                target = r.group(1)
                if '/' not in target:
                    bad.append(f'{rel}: bare include "{target}"')
                    continue
                tl = target.split('/')[0]
                if tl in rank and layer in rank and rank[tl] > rank[layer]:
                    bad.append(f'{rel}: {layer} includes the higher layer {target}')
                tm = module_of(target)
                if tm != m:
                    mods[m].add(tm)
# cycles between modules (Tarjan)
index = {}; low = {}; stack = []; on = set(); sccs = []; counter = [0]
sys.setrecursionlimit(10000)
def strong(v):
    index[v] = low[v] = counter[0]; counter[0] += 1; stack.append(v); on.add(v)
    for w in mods.get(v, ()):
        if w not in index:
            strong(w); low[v] = min(low[v], low[w])
        elif w in on:
            low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        comp = []
        while True:
            w = stack.pop(); on.discard(w); comp.append(w)
            if w == v: break
        if len(comp) > 1: sccs.append(comp)
for v in list(mods):
    if v not in index:
        strong(v)
print(f'layers: {len(mods)} modules, {sum(len(s) for s in mods.values())} include edges between them')
for b in bad: print('LAYER', b)
for c in sccs: print('CYCLE', ' <-> '.join(sorted(c)))
if not bad and not sccs:
    print('layers: no cycles, no include of a higher layer, no bare include')
sys.exit(1 if bad or sccs else 0)
