#!/usr/bin/env python3
"""Every --json output of morvik-cli against docs/morvik-cli.schema.json.

Runs each command that writes JSON (show, soil, analyze, design, sweep) on
the bundled examples and on failing inputs (a missing file, a damaged file,
an input-rule failure, a computation that stops, a file name that is not
UTF-8), and checks of each output: one JSON document on one line, valid
under the schema, the exit code, every number of a quantity with its unit
in "units", and what the case is about (the failure's kind, the name mapping
back to its bytes). It then plants faults into valid documents and checks
that the schema refuses each: a schema that lets anything through fails.

Usage: check_cli_json.py MORVIK_CLI SCHEMA EXAMPLES_DIR
"""

import copy
import json
import os
import subprocess
import sys
import tempfile

try:
    import jsonschema
except ImportError:
    sys.exit(f"{sys.executable}: the jsonschema module is missing (Debian: python3-jsonschema, which scripts/deps.sh installs)")

# Numbers that are not quantities: flags, counts, indices, enumerations,
# codes. Every other number's member name must be in the document's "units".
NOT_QUANTITIES = {
    "IsSwell", "LastPoint", "ZoneChart", "Units", "LayerCount", "ISuctionType", "FSuctionType",
    "EmFSuctionType", "EmOption", "PTIBand", "Gamma100Option", "Gamma100PTI", "CoarseSoil",
    "IVerBarrier", "FVerBarrier", "sample", "samples", "seed", "count", "exceeding", "inputFailed",
    "stopped",
}
# Members whose numbers are not quantities of the project.
NO_QUANTITIES_INSIDE = {"units", "failure", "messages", "charts", "resampled", "reasons"}

failures = []


def fail(case, text):
    failures.append(f"{case}: {text}")


def numbers_without_units(value, units, key=None, out=None):
    """Member names of numbers (or arrays of numbers) that carry no unit."""
    out = set() if out is None else out
    if isinstance(value, dict):
        for k, v in value.items():
            if k in NO_QUANTITIES_INSIDE:
                continue
            numbers_without_units(v, units, k, out)
    elif isinstance(value, list):
        for v in value:
            numbers_without_units(v, units, key, out)
    elif isinstance(value, (int, float)) and not isinstance(value, bool):
        if key is not None and key not in NOT_QUANTITIES and key not in units:
            out.add(key)
    return out


def documents_of(doc):
    return doc["files"] if "files" in doc else [doc]


def run_cli(cli, args):
    return subprocess.run([cli] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def main():
    cli, schema_path, examples = sys.argv[1:4]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)

    def schema_errors(doc):
        """What breaks the schema, told against the document kind the command names."""
        if validator.is_valid(doc):
            return []
        kind = "severalFiles" if "files" in doc else f"{doc.get('command')}Document"
        if kind not in schema["$defs"]:
            return [f"no document kind for command {doc.get('command')!r}"]
        one = jsonschema.Draft202012Validator({"$ref": f"#/$defs/{kind}", "$defs": schema["$defs"]})
        found = [f"{e.message[:300]} at {list(e.absolute_path)}" for e in one.iter_errors(doc)]
        return found or ["valid as its own kind, but not as exactly one kind"]

    work = tempfile.mkdtemp(prefix="morvik-json-")
    ex = {name: os.path.join(examples, name) for name in sorted(os.listdir(examples)) if name.endswith(".mvk")}
    dallas, barrier, metric = ex["dallas-residence.mvk"], ex["measured-barrier.mvk"], ex["metric-tree.mvk"]

    def derived(source, name, change):
        """A copy of source with some of its lines (1-based) replaced."""
        with open(source, newline="", encoding="latin-1") as f:
            lines = f.read().split("\r\n")
        change(lines)
        path = os.path.join(work, name)
        with open(path, "w", newline="", encoding="latin-1") as f:
            f.write("\r\n".join(lines))
        return path

    def set_lines(values):
        def change(lines):
            for number, text in values.items():
                lines[number - 1] = text
        return change

    rule_file = derived(dallas, "rule.mvk", set_lines({13: " 0 "}))  # LL 0 of layer 1: rule 2
    # A measured profile, no barriers, no depth to constant suction: the grid cannot be built.
    stop_file = derived(barrier, "stop.mvk", set_lines({51: " 0 ", 72: " 0 ", 86: " 0 ", 88: " 0 ", 89: " 0 "}))
    damaged = derived(dallas, "damaged.mvk", set_lines({12: " thick "}))  # a word for a number
    def keep(*parts):
        def change(lines):
            lines[:] = [line for part in parts for line in (part(lines) if callable(part) else [part])] + [""]
        return change

    # The header and the general information with its units; the header,
    # the units and the first layer.
    general = derived(dallas, "general.mv0", keep(lambda lines: lines[:9]))
    layers = derived(dallas, "layers.mv1", keep(lambda lines: [lines[0], lines[8]], " 1 ", lambda lines: lines[10:23]))
    missing = os.path.join(work, "missing.mvk")
    odd_name = os.fsdecode(os.path.join(os.fsencode(work), b"site-\xff\xfe.mvk"))
    with open(dallas, "rb") as src, open(odd_name, "wb") as dst:
        dst.write(src.read())

    # (case, arguments, exit code, the failure kind of the one file, if any)
    cases = []
    for name, path in ex.items():
        for command in ("show", "soil", "analyze", "design"):
            cases.append((f"{command} {name}", [command, "--json", path], 0, None))
        cases.append((f"sweep {name}", ["sweep", path, "--json", "--vary", "LL@1=0,60"], 0, None))
    cases += [
        ("show general.mv0", ["show", "--json", general], 0, None),
        ("show layers.mv1", ["show", "--json", layers], 0, None),
        ("show several", ["show", "--json", dallas, general, layers, missing], 2, None),
        ("analyze several", ["analyze", "--json", dallas, metric, rule_file, missing], 2, None),
        ("design several", ["design", "--json", dallas, stop_file], 1, None),
        ("sweep samples", ["sweep", dallas, "--json", "--vary", "LL@1=normal:60,5", "--samples", "8",
                           "--summary", "--limit", "1in"], 0, None),
        ("sweep stops", ["sweep", barrier, "--json", "--vary", "DepthEqSuction=0", "--vary", "BHorLength=0",
                         "--vary", "FVerBarrier=0", "--vary", "BVerDepth=0", "--vary", "FSuctionType=0,3"], 1, None),
    ]
    for command in ("show", "soil", "analyze", "design"):
        cases.append((f"{command} missing", [command, "--json", missing], 2, "file"))
        cases.append((f"{command} damaged", [command, "--json", damaged], 2, "file"))
        cases.append((f"{command} not UTF-8", [command, "--json", odd_name], 0, None))
    for command in ("soil", "analyze", "design"):
        cases.append((f"{command} input rule", [command, "--json", rule_file], 1, "input"))
        cases.append((f"{command} stops", [command, "--json", stop_file], 1, "computation"))
    cases.append(("sweep missing", ["sweep", missing, "--json", "--vary", "Thornthwaite=0"], 2, "file"))
    cases.append(("sweep not UTF-8", ["sweep", odd_name, "--json", "--vary", "Thornthwaite=0"], 0, None))
    cases.append(("sweep several", ["sweep", dallas, metric, missing, "--json", "--vary", "Thornthwaite=0"], 2, None))

    valid_docs = {}
    for case, args, code, kind in cases:
        run = run_cli(cli, args)
        if run.returncode != code:
            fail(case, f"exit code {run.returncode}, expected {code}; stderr: {run.stderr.decode(errors='replace')}")
        text = run.stdout.decode("utf-8", errors="strict")
        if "\r" in text:
            fail(case, "a raw carriage return in the output")
        if args[0] != "sweep" and (text.count("\n") != 1 or not text.endswith("\n")):
            fail(case, "not one line of text")
        try:
            doc = json.loads(text)
        except ValueError as e:
            fail(case, f"not one JSON document: {e}")
            continue
        for error in schema_errors(doc):
            fail(case, f"schema: {error}")
        for one in documents_of(doc):
            missing_units = numbers_without_units(one, one["units"])
            if missing_units:
                fail(case, f"numbers without a unit: {sorted(missing_units)}")
        if kind is not None and doc.get("failure", {}).get("kind") != kind:
            fail(case, f"failure {doc.get('failure')}, expected kind {kind}")
        if kind == "file" and "damaged" in case and not isinstance(doc["failure"]["line"], int):
            fail(case, "the damaged file's failure names no line")
        if kind == "computation" and not isinstance(doc["failure"]["code"], int):
            fail(case, "the computation failure carries no code")
        if "not UTF-8" in case:
            if bytes.fromhex(doc.get("fileBytes", "")) != os.fsencode(odd_name):
                fail(case, f"fileBytes {doc.get('fileBytes')} does not give the name back")
        valid_docs[case] = doc

    # A sweep row's failure is the same failure object.
    kinds = {row.get("failure", {}).get("kind") for row in valid_docs.get("sweep stops", {}).get("rows", [])}
    if kinds != {"input", "computation"}:
        fail("sweep stops", f"row failures of kinds {kinds}, expected input and computation")

    # The units follow the project's unit system.
    for case, length in (("analyze dallas-residence.mvk", "ft"), ("analyze metric-tree.mvk", "cm"),
                         ("show metric-tree.mvk", "cm")):
        doc = valid_docs.get(case)
        if doc is not None:
            for key in ("EmUsed", "Thickness"):
                if key in doc["units"] and doc["units"][key] != length:
                    fail(case, f"units.{key} is {doc['units'][key]}, expected {length}")

    # Planted faults: each must break the schema.
    def planted(case, change):
        doc = copy.deepcopy(valid_docs[case])
        change(doc)
        return doc
    analyze = "analyze dallas-residence.mvk"
    faults = [
        ("a member the vocabulary lacks", planted(analyze, lambda d: d.__setitem__("fileError", {"number": 53}))),
        ("units as a string", planted(analyze, lambda d: d.__setitem__("units", "ft"))),
        ("a unit outside the list", planted(analyze, lambda d: d["units"].__setitem__("EmUsed", "feet"))),
        ("no project", planted(analyze, lambda d: d.pop("project"))),
        ("results without Ym", planted(analyze, lambda d: d.pop("Ym"))),
        ("a failure with results", planted(analyze, lambda d: d.__setitem__(
            "failure", valid_docs["analyze input rule"]["failure"]))),
        ("an input failure without its rule", planted("analyze input rule", lambda d: d["failure"].pop("rule"))),
        ("a failure of an unknown kind", planted("soil missing", lambda d: d["failure"].__setitem__("kind", "io"))),
        ("a carriage return in a message", planted("soil input rule", lambda d: d["failure"].__setitem__(
            "message", "a\rb"))),
        ("stopped in place of failure", planted("analyze stops", lambda d: d.__setitem__(
            "stopped", d.pop("failure")))),
        ("a sweep row without status", planted("sweep stops", lambda d: d["rows"][0].pop("status"))),
        ("fileBytes not hex", planted("show not UTF-8", lambda d: d.__setitem__("fileBytes", "zz"))),
        ("show inputs with a stray field", planted("show dallas-residence.mvk", lambda d: d["inputs"].__setitem__(
            "LayerCnt", 4))),
        ("several files as a bare array", planted("analyze several", lambda d: d.__setitem__("files", d["files"][:1]))),
    ]
    for name, doc in faults:
        if validator.is_valid(doc):
            fail("planted fault", f"the schema accepts {name}")

    for f in failures:
        print(f)
    print(f"{len(cases)} outputs checked, {len(faults)} planted faults; {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
