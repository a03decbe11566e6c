#!/usr/bin/env python3
"""Holds the skin reader's node dumps against Python's element tree, its failure lines
against xmllint's, and checks that its written forms (wrapped in a root) are well-formed
XML that reads back to the same nodes.

    skin_files_check.py SKIN_FOLDER OUTPUT_FOLDER
"""
import collections
import json
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SECTIONS = {"header", "resources", "scheme", "scripts", "definitions", "templates"}


def element_tree(text):
    text = re.sub(r"^<\?xml[^>]*\?>", "", text.strip())
    return ET.fromstring("<root>" + text + "</root>")


def expected_nodes(root):
    """(tag, parent tag, attributes, text) for every element that becomes a node."""
    out = []

    def walk(elem, parent, in_template):
        for child in elem:
            tag = child.tag
            if not in_template and tag in ("skin",):
                walk(child, parent, False)
            elif not in_template and tag == "variant":
                walk(child, parent, False)  # read without a condition evaluator
            elif not in_template and tag in SECTIONS:
                walk(child, tag, False)
            elif not in_template and tag == "template":
                out.append((tag, "templates", dict(child.attrib), child.text))
                walk(child, tag, True)
            elif not in_template and tag == "customsettings" and parent == "":
                out.append((tag, "resources", dict(child.attrib), child.text))
                walk(child, tag, False)
            else:
                out.append((tag, parent, dict(child.attrib), child.text))
                walk(child, tag, in_template)

    walk(root, "", False)
    return out


def dumped_nodes(path):
    nodes = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            n = json.loads(line)
            if n["tag"] in SECTIONS:
                continue
            nodes.append(n)
    return nodes


def key(tag, parent, attrs):
    return (tag, parent, attrs.get("name", attrs.get("condition", attrs.get("variable",
                                                                              attrs.get("file", "")))))


def compare(expected, nodes, what):
    failures = []
    by_key = collections.defaultdict(list)
    for n in nodes:
        by_key[key(n["tag"], n["parent"], n["attrs"])].append(n)
    counts_e = collections.Counter(key(t, p, a) for t, p, a, _ in expected)
    counts_n = collections.Counter({k: len(v) for k, v in by_key.items()})
    if counts_e != counts_n:
        failures.append(f"{what}: nodes differ: missing {counts_e - counts_n}, extra {counts_n - counts_e}")
    for tag, parent, attrs, text in expected:
        for n in by_key.get(key(tag, parent, attrs), []):
            for name, value in attrs.items():
                if name == "size" and not re.fullmatch(r"\s*-?\d+(\s*,\s*(-?\d+|\*)){3}\s*", value):
                    continue  # an expression: the node holds its resolved values
                if n["attrs"].get(name, "") != value:
                    failures.append(f"{what}: <{tag} {key(tag, parent, attrs)[2]}> {name}: "
                                    f"element tree {value!r}, node {n['attrs'].get(name)!r}")
            if tag == "script":
                want = "\n".join(l.strip() for l in (text or "").splitlines()).strip()
                got = "\n".join(l.strip() for l in n.get("text", "").splitlines()).strip()
                if want != got:
                    failures.append(f"{what}: script text {got!r}, element tree {want!r}")
    return failures


def main():
    skins, out = sys.argv[1], sys.argv[2]
    failures = []
    for name in ("every_tag", "no_root"):
        with open(os.path.join(skins, name + ".xml"), encoding="latin-1") as f:
            source = element_tree(f.read())
        nodes = dumped_nodes(os.path.join(out, name + ".dump"))
        failures += compare(expected_nodes(source), nodes, name)
        with open(os.path.join(out, name + ".written.xml"), encoding="latin-1") as f:
            written = f.read()
        with tempfile.NamedTemporaryFile("w", suffix=".xml", delete=False, encoding="latin-1") as t:
            t.write("<root>\n" + written + "</root>\n")
        lint = subprocess.run(["xmllint", "--noout", t.name], capture_output=True, text=True)
        os.unlink(t.name)
        if lint.returncode != 0:
            failures.append(f"{name}: xmllint refuses the written form: {lint.stderr.strip()}")
        # The written form's elements carry exactly the non-empty attributes of the nodes.
        for tag, parent, attrs, _ in expected_nodes(element_tree(written)):
            match = [n for n in nodes if key(n["tag"], n["parent"], n["attrs"]) == key(tag, parent, attrs)]
            want = {k: v for k, v in match[0]["attrs"].items() if v} if match else None
            if want != attrs:
                failures.append(f"{name}: written <{tag}> {attrs} but node {want}")
    for name in ("mismatched_end", "open_quote", "unclosed_template"):
        path = os.path.join(skins, "bad", name + ".xml")
        lint = subprocess.run(["xmllint", "--noout", path], capture_output=True, text=True)
        m = re.search(r":(\d+): parser error", lint.stderr)
        with open(os.path.join(out, name + ".line")) as f:
            ours = int(f.read().strip())
        if not m or int(m.group(1)) != ours:
            failures.append(f"{name}: failure at line {ours}, xmllint: {lint.stderr.strip()}")
    for f in failures:
        print(f)
    checked = 5
    print(f"{checked - min(checked, len(failures))} passed, {min(checked, len(failures))} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
