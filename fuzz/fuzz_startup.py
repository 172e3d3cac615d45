#!/usr/bin/env python3
"""Start-up of the plugin in the real tshark, fed with generated main files.

Each input is a description directory: a few main files, each a header (the keywords, STATISTICS
blocks, parents, heuristics, decode-as tables) whose names are drawn from the analyser's own names and
mutated, and type definitions taken from the seeds of the description fuzzer; a sound protocol beside
them; and a capture with a packet for each port they name. Each input is one tshark process, with the
plugin that scripts/fuzz-startup built with the sanitizers, their runtime preloaded, and the analyser's
switch that turns a dissector bug into an abort.

A finding is a run that ends by a signal or with a status other than 0, takes over 10 s, holds a
sanitizer report, writes output that is not UTF-8, prints a line on standard error that is no report
(a pop-up, or tshark's word about its command line) and that the same run without descriptions does
not print, or, where it filters on the analyser's fields, loses a packet or the sound protocol's value. Each finding is saved as a directory holding the input and what tshark printed.

    fuzz_startup.py run --plugin SO --out DIR [--preload LIBS] [--seconds N] [--jobs N] [--seed N]
    fuzz_startup.py replay --plugin SO --out DIR [--preload LIBS] INPUT_DIR...
    fuzz_startup.py minimise --plugin SO --out DIR [--preload LIBS] INPUT_DIR
"""
import argparse
import hashlib
import json
import os
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

SOUND_PORT = 47100
TIME_LIMIT = 10
NOBODY = 65534
SEEDS = Path(__file__).resolve().parent / "seeds" / "description"

# Forms the analyser refuses, or holds for itself, whatever it has registered.
MALFORMED = [b"123", b"0x12", b"0b1", b"0", b"caf\xe9", b"\xff\xfe", b"v\xc3", b"\xed\xa0\x80x", b"UDP",
             b"Vt", b"v$b", b"v b", b"v..b", b".v", b"v.", b"-v", b"_v", b"v/b", b"v,b", b"v\"b",
             b"v" * 300, b"and", b"or", b"not", b"eq", b"in", b"true", b"any", b"all", b"matches",
             b"contains", b"bitwise_and", b"nan", b"inf", b"\xc3\xa9t\xc3\xa9", b"print", b"taps", b"gui",
             b"protocols", b"statistics", b"extcap", b"nameres", b"capture", b"udp.port", b"frame.len",
             b"ip.src", b"dns", b"http_req"]
RESERVED_LINE_BYTES = b"\n\r\0"


# ------------------------------------------------------------------------------------------------------
# The analyser's names

def analyser_names(run_glossary):
    """Name lists by namespace, read from tshark itself; run_glossary(arguments) gives its output."""
    def rows(arguments):
        return [line.split("\t") for line in run_glossary(arguments).splitlines()]

    names = {key: set() for key in ("protocol_names", "protocol_short_names", "protocol_filters",
                                    "fields", "integer_tables", "text_tables", "other_tables", "decode_as_tables",
                                    "heuristic_lists", "preference_modules", "statistics")}
    for cells in rows(["-G", "protocols"]):
        if len(cells) >= 3:
            names["protocol_names"].add(cells[0])
            names["protocol_short_names"].add(cells[1])
            names["protocol_filters"].add(cells[2])
    for cells in rows(["-G", "fields"]):
        if len(cells) >= 3 and cells[0] == "F":
            names["fields"].add(cells[2])
    # Name, title, key type, [base,] protocol, Decode As: only integer tables have a base.
    for cells in rows(["-G", "dissector-tables"]):
        if len(cells) >= 5:
            if cells[2].startswith("FT_UINT"):
                names["integer_tables"].add(cells[0])
            elif cells[2].startswith("FT_STRING"):
                names["text_tables"].add(cells[0])
            else:
                names["other_tables"].add(cells[0])
            if "not supported" not in cells[-1]:
                names["decode_as_tables"].add(cells[0])
    for cells in rows(["-G", "heuristic-decodes"]):
        if len(cells) >= 2:
            names["heuristic_lists"].add(cells[0])
    for line in run_glossary(["-G", "defaultprefs"]).splitlines():
        match = re.match(r"#?([A-Za-z0-9_-]+)\.[^ ]*:", line)
        if match:
            names["preference_modules"].add(match.group(1))
    for line in run_glossary(["-z", "help"]).splitlines():
        match = re.match(r"\s+([^ ,]+)(,|$)", line)
        if match:
            names["statistics"].add(match.group(1))
    return {key: sorted(value) for key, value in names.items() if value}


# ------------------------------------------------------------------------------------------------------
# Generation

def mutated(rng, name):
    """One of the ways a careful user, or a slip, turns a name into another."""
    way = rng.randrange(14)
    if way == 0:
        return name.upper()
    if way == 1:
        return rng.choice([b"0x", b"0b", b"0X", b"1"]) + name
    if way == 2:
        return name + str(rng.randrange(1000)).encode()
    if way == 3:
        at = rng.randrange(len(name) + 1)
        return name[:at] + bytes([rng.choice(b"$ .-_/,:;#\"'\\[]()=!~*%\t")]) + name[at:]
    if way == 4:
        at = rng.randrange(len(name) + 1)
        return name[:at] + rng.choice([b"\xff", b"\xc3", b"\xe9", b"\xc3\xa9", b"\xf0\x9f\x98\x80",
                                       b"\xed\xa0\x80", b"\xc0\x80"]) + name[at:]
    if way == 5:
        return name[:rng.randrange(len(name) + 1)]
    if way == 6:
        return name + b"." + rng.choice([b"x", b"port", b"1", b"", b"."])
    if way == 7:
        return name.replace(b".", b"..") if b"." in name else name + name
    if way == 8:
        return (name * (300 // max(len(name), 1) + 1))[:rng.choice([64, 255, 256, 300, 1000])]
    if way == 9:
        return name.replace(b".", b"_")
    if way == 10:
        return name.replace(b"_", b".")
    if way == 11:
        return name.lower()
    if way == 12:
        return name.capitalize()
    return name


class C_generator:
    """Main files for one input, from the analyser's names and the seeds' type definitions."""

    def __init__(self, names, rng):
        self.names = names
        self.rng = rng
        self.earlier = []
        self.types = []
        for seed in sorted(SEEDS.glob("*")) if SEEDS.is_dir() else []:
            text = seed.read_bytes()
            if b"PROTO_TYPE_DEFINITIONS" in text:
                self.types.append(text.split(b"PROTO_TYPE_DEFINITIONS", 1)[1])

    def pick(self, *namespaces):
        namespace = self.rng.choice([n for n in namespaces if n in self.names])
        return self.names[namespace][self.rng.randrange(len(self.names[namespace]))].encode()

    def any_name(self):
        rng = self.rng
        choice = rng.randrange(10)
        if choice < 3:
            name = rng.choice(MALFORMED)
        elif choice < 8:
            name = self.pick(*self.names.keys())
        else:
            name = b"v" + str(rng.randrange(100)).encode()
        while rng.random() < 0.4:
            name = mutated(rng, name)
        return bytes(b for b in name if b not in RESERVED_LINE_BYTES)

    def word(self, fresh):
        """A name for a text of the header: mostly fresh, else one the analyser, a file before or a slip
        gives."""
        rng = self.rng
        if rng.random() < 0.45:
            return fresh
        if self.earlier and rng.random() < 0.2:
            return rng.choice(self.earlier)
        return self.any_name().replace(b" ", b"_")

    def split_name(self):
        """(protocol part, last part) of one of the analyser's dotted names, as a PROTOABBREV and the
        name of a field or a table of that protocol give it back."""
        name = self.pick("fields", "integer_tables", "text_tables", "protocol_filters")
        if b"." not in name:
            return name, b"x"
        head, _, tail = name.rpartition(b".")
        return head, tail

    def statistics(self, ports):
        rng = self.rng

        def text():
            if rng.random() < 0.5:
                return self.any_name().replace(b'"', b"")
            return rng.choice([b"G", b"G/A", b"A", b"Morvane", b"Stats", b"G/A/B", b""])

        def topics():
            return b", ".join(b'"' + text() + b'" ' + rng.choice([b"id", b"v", b"id", b"nope"])
                              for _ in range(rng.randrange(1, 3)))

        if rng.random() < 0.5:
            return b'STATISTICS "' + text() + b'" [ ' + topics() + b" ]"
        subs = b", ".join(b'"' + text() + b'" [ ' + topics() + b" ]" for _ in range(rng.randrange(1, 3)))
        return b'STATISTICS "' + text() + b'" [ ' + subs + b" ]"

    def main_file(self, index, ports):
        """The lines of one main file; its protocol listens on a port of its own."""
        rng = self.rng
        fresh = b"vf%d" % index
        port = 47200 + index
        ports.append(port)
        abbrev = self.word(fresh)
        split = self.split_name() if rng.random() < 0.15 else None
        if split:
            abbrev = split[0]
        lines = [b"PROTONAME " + (b"Fuzzed %d" % index if rng.random() < 0.5 else self.any_name()),
                 b"PROTOSHORTNAME " + self.word(b"VF%d" % index),
                 b"PROTOABBREV " + abbrev]
        for _ in range(rng.choice([1, 1, 1, 2, 3])):
            kind = rng.randrange(8)
            if kind < 4:
                lines += [b"PARENT_SUBFIELD udp.port", b"PARENT_SUBFIELD_VALUES %d" % port]
            elif kind == 4:
                lines += [b"PARENT_SUBFIELD " + self.pick("integer_tables"),
                          b"PARENT_SUBFIELD_RANGE %d %d" % (port, port + rng.randrange(3))]
            elif kind == 5:
                lines += [b"PARENT_SUBFIELD " + self.pick("text_tables"), b'PARENT_SUBFIELD_VALUES "x"']
            else:
                lines += [b"PARENT_SUBFIELD " + self.any_name(),
                          b"PARENT_SUBFIELD_VALUES %d" % rng.randrange(65536)]
        for _ in range(rng.choice([0, 0, 1, 2])):
            lines.append(b"PARENT_HEURISTIC " + (self.pick("heuristic_lists") if rng.random() < 0.7
                                                 else self.any_name()))
            if rng.random() < 0.3:
                lines.append(lines[-1])
        if any(line.startswith(b"PARENT_HEURISTIC") for line in lines) and rng.random() < 0.7:
            lines.append(b"HEURISTIC_FUNCTION mine")
        for _ in range(rng.choice([0, 0, 1, 2])):
            table = self.pick("decode_as_tables", "integer_tables", "text_tables") if rng.random() < 0.7 \
                else self.any_name()
            lines.append(b"ADD_FOR_DECODE_AS_TABLE " + table)
        if rng.random() < 0.3 or (split and rng.random() < 0.5):
            lines.append(b"SUBFIELD " + (split[1] if split else self.word(b"id")) + b" " +
                         rng.choice([b"uint8", b"uint16", b"uint24", b"uint32", b"string"]))
        for _ in range(rng.choice([0, 0, 1, 2, 3])):
            lines.append(self.statistics(ports))
        if rng.random() < 0.1:
            lines.append(b"GLOBAL_DATA_TYPE T_global")
        if rng.random() < 0.05:
            lines.append(b"DEBUG_NO_TIME")
        lines += [b"PACKET_CONTAINS_ONLY_1_MSG yes", b"MSG_HEADER_TYPE T_head", b"MSG_ID_FIELD_NAME id",
                  b"MSG_MAIN_TYPE T_msg"]
        rng.shuffle(lines)
        # Now and then a line twice, a line lost, or one keyword given the value of another.
        for _ in range(rng.choice([0, 0, 0, 1, 2])):
            at = rng.randrange(len(lines))
            action = rng.randrange(3)
            if action == 0:
                lines.insert(at, lines[at])
            elif action == 1:
                del lines[at]
            else:
                keyword = lines[rng.randrange(len(lines))].split(b" ", 1)[0]
                lines[at] = keyword + b" " + self.any_name()
        fields = [b"uint8 v ;"]
        if split:
            fields.append(b"uint8 f1{filter=%s} ;" % split[1])
        for _ in range(rng.choice([0, 0, 1, 2, 3])):
            fields.append(b"uint8 f%d{filter=%s} ;" % (len(fields), self.any_name().replace(b" ", b"")))
        types = [b"struct T_head { byte_order big_endian ; uint8 id ; }",
                 b"struct T_global { uint32 n ; }",
                 b"function bool8 mine () { uint8 magic ; return magic == 9 ; }"]
        if self.types and rng.random() < 0.3:
            types.append(rng.choice(self.types))
        types.append(b'struct T_msg { T_head "" ; ' + b" ".join(fields) + b" }")
        # The names of this file, for the files after it.
        for line in lines:
            keyword, _, value = line.partition(b" ")
            if keyword in (b"PROTOSHORTNAME", b"PROTOABBREV") and value:
                self.earlier.append(value)
        return b"\n".join(lines + [b"PROTO_TYPE_DEFINITIONS"] + types) + b"\n"

    def input(self):
        """(files, tshark arguments, ports): a sound protocol on SOUND_PORT, read first, and one to four
        others."""
        rng = self.rng
        ports = [SOUND_PORT]
        files = {"a_sound.velk": sound_description()}
        self.earlier = [b"sound", b"SOUND"]
        for index in range(rng.choice([1, 1, 2, 3, 4])):
            files["f%d.velk" % index] = self.main_file(index, ports)
        arguments = rng.choice(ARGUMENT_SETS)
        return files, list(arguments), ports


def sound_description():
    return (b"PROTONAME Sound one\nPROTOSHORTNAME SOUND\nPROTOABBREV sound\n"
            b"PARENT_SUBFIELD udp.port\nPARENT_SUBFIELD_VALUES %d\nPACKET_CONTAINS_ONLY_1_MSG yes\n"
            b"MSG_HEADER_TYPE T_head\nMSG_ID_FIELD_NAME id\nMSG_MAIN_TYPE T_msg\n"
            b'STATISTICS "Sound" [ "Id" id ]\nPROTO_TYPE_DEFINITIONS\n'
            b"struct T_head { byte_order big_endian ; uint8 id ; }\n"
            b'struct T_msg { T_head "" ; uint8 v ; }\n' % SOUND_PORT)


# What each input asks of tshark; every one of them ends with status 0 when nothing is wrong.
ARGUMENT_SETS = [
    ("-n", "-r", "in.pcap", "-V"),
    ("-n", "-r", "in.pcap", "-2", "-V"),
    ("-n", "-r", "in.pcap", "-Y", "udp.port >= 1 && ip.src == 192.0.2.1", "-T", "fields",
     "-e", "_ws.col.Protocol", "-e", "_ws.col.Info", "-e", "sound.v"),
    ("-n", "-r", "in.pcap", "-q", "-z", "Sound,tree"),
    ("-G", "protocols"),
    ("-G", "fields"),
    ("-G", "dissector-tables"),
    ("-G", "heuristic-decodes"),
    ("-G", "decodes"),
    ("-G", "defaultprefs"),
    ("-z", "help"),
]


def udp_capture(ports):
    """One datagram from 192.0.2.1 to each port, its payload an id of 1 and a byte 9."""
    out = struct.pack("<IHHiIII", 0xa1b2c3d4, 2, 4, 0, 0, 262144, 1)
    for second, port in enumerate(ports):
        payload = b"\x01\x09\x02"
        udp = struct.pack(">HHHH", 50001, port, 8 + len(payload), 0) + payload
        ip = struct.pack(">BBHIBBH4s4s", 0x45, 0, 20 + len(udp), 0, 64, 17, 0, bytes([192, 0, 2, 1]),
                         bytes([192, 0, 2, 2]))
        frame = bytes.fromhex("020000000002020000000001 0800") + ip + udp
        out += struct.pack("<IIII", 1700000000 + second, 0, len(frame), len(frame)) + frame
    return out


# ------------------------------------------------------------------------------------------------------
# Running

POPUP = re.compile(rb"(tshark|sharkd): [\s\S]*?\nMore information could be available at [^\n]*\n?")
RUN_DETAILS = re.compile(rb"\((tshark|sharkd):\d+\)|\d\d:\d\d:\d\d\.\d+")
SANITIZER_REPORTS = [b"runtime error:", b"ERROR: AddressSanitizer", b"ERROR: LeakSanitizer",
                     b"AddressSanitizer:DEADLYSIGNAL"]


def unreported_lines(err):
    """The lines of standard error that are neither a pop-up nor tshark's word about its command line
    (a line of its own, and the indented lines under it, such as the list of statistics, which are no
    log line of the analyser's)."""
    lines = []
    in_report = False
    for line in POPUP.sub(b"", err).split(b"\n"):
        if line.startswith(b"tshark: "):
            in_report = True
        elif in_report and line[:1] in (b" ", b"\t") and not line.startswith(b" ** "):
            continue
        else:
            in_report = False
            if line:
                lines.append(RUN_DETAILS.sub(b"#", line))
    return lines


def valid_utf8(data):
    try:
        data.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


class C_runner:
    def __init__(self, plugin, preload, out):
        self.out = Path(out)
        self.scratch = Path(tempfile.mkdtemp(prefix="morvane-fuzz-startup-"))
        series = plugin.parent.parent.name
        self.plugins = self.scratch / "plugins"
        (self.plugins / series / "epan").mkdir(parents=True)
        shutil.copy(plugin, self.plugins / series / "epan" / "morvane.so")
        self.preload = preload
        self.as_nobody = os.geteuid() == 0
        self.printed_anyway = {}
        self.lock = threading.Lock()
        self.scratch.chmod(0o755)
        self.chown(self.scratch)

    def chown(self, root):
        if self.as_nobody:
            for path in [root, *root.rglob("*")]:
                os.chown(path, NOBODY, NOBODY)

    def close(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def run(self, files, arguments, ports, name):
        """tshark over one input; (status or None after the time limit, out, err, seconds)."""
        home = self.scratch / name
        shutil.rmtree(home, ignore_errors=True)
        home.mkdir()
        for file_name, content in files.items():
            (home / file_name).write_bytes(content)
        (home / "in.pcap").write_bytes(udp_capture(ports))
        self.chown(home)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": str(home),
               "XDG_CONFIG_HOME": str(home), "WIRESHARK_PLUGIN_DIR": str(self.plugins),
               "WIRESHARK_MORVANE_DISSECTOR_DIR": str(home),
               "WIRESHARK_MORVANE_DISSECTOR_TRACES_DIR": str(home),
               "WIRESHARK_ABORT_ON_DISSECTOR_BUG": "1",
               "WIRESHARK_EXTCAP_DIR": str(home / "no-extcap"),
               "ASAN_OPTIONS": "detect_leaks=0:abort_on_error=0", "UBSAN_OPTIONS": "print_stacktrace=1"}
        if self.preload:
            env["LD_PRELOAD"] = self.preload
        command = ["tshark", *arguments]
        if self.as_nobody:
            command = ["setpriv", "--reuid=%d" % NOBODY, "--regid=%d" % NOBODY, "--clear-groups", *command]
        start = time.monotonic()
        process = subprocess.Popen(command, cwd=home, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
        try:
            out, err = process.communicate(timeout=TIME_LIMIT)
            status = process.returncode
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            out, err = process.communicate()
            status = None
        seconds = time.monotonic() - start
        shutil.rmtree(home, ignore_errors=True)
        return status, out, err, seconds

    def anyway(self, arguments):
        """What the same run prints on standard error without any description."""
        key = tuple(arguments)
        with self.lock:
            if key not in self.printed_anyway:
                _, _, err, _ = self.run({}, arguments, [SOUND_PORT], "anyway")
                self.printed_anyway[key] = set(unreported_lines(err))
            return self.printed_anyway[key]

    def verdict(self, files, arguments, ports, name):
        """(None, seconds) for a clean run, else (what is wrong, its signature, out, err)."""
        status, out, err, seconds = self.run(files, arguments, ports, name)
        problem = None
        if status is None:
            problem = ("over %d s" % TIME_LIMIT, "timeout")
        elif any(report in err for report in SANITIZER_REPORTS):
            at = min(err.find(r) for r in SANITIZER_REPORTS if r in err)
            first = err[at:].split(b"\n", 1)[0]
            frame = re.search(rb"#\d+ 0x[0-9a-f]+ in (\S+)", err[at:])
            problem = ("sanitizer: " + first.decode(errors="replace"),
                       "sanitizer " + (frame.group(1).decode(errors="replace") if frame else first[:80].decode(
                           errors="replace")))
        elif status < 0 or status > 128:
            number = -status if status < 0 else status - 128
            problem = ("signal %d" % number, "signal %d %s" % (number, last_line(err)))
        elif status != 0:
            problem = ("status %d" % status, "status %d %s" % (status, last_line(err)))
        elif not valid_utf8(out) or not valid_utf8(err):
            problem = ("output not UTF-8", "utf8 " + ("out" if not valid_utf8(out) else "err"))
        elif "-Y" in arguments and (len(out.splitlines()) != len(ports) or not out.startswith(b"SOUND\t")
                                    or not out.splitlines()[0].endswith(b"\t9")):
            # Every packet passes the analyser's filter, and the sound protocol's is the first.
            problem = ("the analyser's filter or the sound protocol is broken", "filter")
        else:
            anyway = self.anyway(arguments)
            stray = [line for line in unreported_lines(err) if line not in anyway]
            if stray:
                problem = ("printed: " + stray[0].decode(errors="replace"),
                           "printed " + kind_of_line(stray[0].decode(errors="replace")))
        if problem is None:
            return None, seconds
        return problem, out, err

    def save(self, problem, files, arguments, ports, out, err, limit_per_signature=3):
        """Keeps the input and the output; the first few of each signature only."""
        what, signature = problem
        key = hashlib.sha1(signature.encode()).hexdigest()[:10]
        digest = hashlib.sha1(repr((sorted(files.items()), arguments)).encode()).hexdigest()[:10]
        folder = self.out / "findings" / ("%s-%s" % (key, digest))
        with self.lock:
            existing = list((self.out / "findings").glob(key + "-*"))
            if len(existing) >= limit_per_signature:
                return None
            folder.mkdir(parents=True, exist_ok=True)
        for file_name, content in files.items():
            (folder / file_name).write_bytes(content)
        (folder / "input.json").write_text(json.dumps({"arguments": arguments, "ports": ports}) + "\n")
        (folder / "finding.txt").write_text(what + "\n" + signature + "\n")
        (folder / "out.txt").write_bytes(out[:200000])
        (folder / "err.txt").write_bytes(err[:200000])
        return folder


def kind_of_line(line):
    """A line without its names: what is quoted, and each word that is not a plain lower-case word."""
    line = re.sub(r"\"[^\"]*\"|'[^']*'|\([^)]*\)", "#", line)
    words = [word if re.fullmatch(r"[A-Za-z][a-z]*[,:;.]?|--|[A-Z][a-z]+\[[A-Z]+\]", word) else "#"
             for word in line.split()]
    return re.sub(r"#( #)+", "#", " ".join(words))[:100]


def last_line(err):
    lines = [line for line in err.decode(errors="replace").split("\n") if line.strip()]
    return kind_of_line(lines[-1]) if lines else ""


def load_input(folder):
    folder = Path(folder)
    meta = json.loads((folder / "input.json").read_text())
    files = {path.name: path.read_bytes() for path in sorted(folder.glob("*.velk"))}
    files.update({path.name: path.read_bytes() for path in sorted(folder.glob("*.fdesc"))})
    return files, meta["arguments"], meta["ports"]


def glossary_runner(runner):
    def run_glossary(arguments):
        _, out, err, _ = runner.run({}, arguments, [SOUND_PORT], "names")
        # tshark lists its statistics on standard error.
        return (out + err).decode(errors="replace")
    return run_glossary


def command_run(options, runner):
    names = analyser_names(glossary_runner(runner))
    deadline = time.monotonic() + options.seconds
    counts = {"inputs": 0, "findings": 0, "kept": []}
    seed = options.seed if options.seed is not None else int(time.time())

    def job(number):
        generator = C_generator(names, random.Random(seed * 1000 + number))
        while time.monotonic() < deadline:
            files, arguments, ports = generator.input()
            result = runner.verdict(files, arguments, ports, "job%d" % number)
            with runner.lock:
                counts["inputs"] += 1
            if result[0] is None:
                continue
            problem, out, err = result
            with runner.lock:
                counts["findings"] += 1
            folder = runner.save(problem, files, arguments, ports, out, err)
            if folder is not None:
                with runner.lock:
                    counts["kept"].append(folder)
                print("finding: %s: %s" % (folder, problem[0]), flush=True)

    threads = [threading.Thread(target=job, args=(n,)) for n in range(options.jobs)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    print("%d inputs in %d s on %d jobs (seed %d); %d findings, %d kept in %s" %
          (counts["inputs"], options.seconds, options.jobs, seed, counts["findings"], len(counts["kept"]),
           runner.out / "findings"))
    return 1 if counts["findings"] else 0


def command_replay(options, runner):
    status = 0
    for folder in options.inputs:
        files, arguments, ports = load_input(folder)
        result = runner.verdict(files, arguments, ports, "replay")
        print("%s: %s" % (folder, "clean" if result[0] is None else result[0][0]))
        status |= result[0] is not None
    return status


def command_minimise(options, runner):
    """Drops files, then lines, then the bytes of each word, while the finding stays the same."""
    files, arguments, ports = load_input(options.inputs[0])
    first = runner.verdict(files, arguments, ports, "minimise")
    if first[0] is None:
        print("clean: nothing to minimise")
        return 1
    signature = first[0][1]

    def same(candidate):
        result = runner.verdict(candidate, arguments, ports, "minimise")
        return result[0] is not None and result[0][1] == signature

    for name in sorted(files):
        if name != "a_sound.velk" and len(files) > 1:
            candidate = {k: v for k, v in files.items() if k != name}
            if same(candidate):
                files = candidate
    for name in sorted(files):
        lines = files[name].split(b"\n")
        at = 0
        while at < len(lines):
            candidate = dict(files, **{name: b"\n".join(lines[:at] + lines[at + 1:])})
            if same(candidate):
                lines = lines[:at] + lines[at + 1:]
                files = candidate
            else:
                at += 1
    folder = runner.out / "minimised" / Path(options.inputs[0]).name
    folder.mkdir(parents=True, exist_ok=True)
    for name, content in files.items():
        (folder / name).write_bytes(content)
    (folder / "input.json").write_text(json.dumps({"arguments": arguments, "ports": ports}) + "\n")
    (folder / "finding.txt").write_text(first[0][0] + "\n" + signature + "\n")
    print("minimised into %s: %s" % (folder, first[0][0]))
    for name, content in sorted(files.items()):
        print("== %s\n%s" % (name, content.decode(errors="backslashreplace")))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("command", choices=["run", "replay", "minimise"])
    parser.add_argument("inputs", nargs="*")
    parser.add_argument("--plugin", required=True, type=Path)
    parser.add_argument("--preload", default="")
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--seconds", type=int, default=60)
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--seed", type=int)
    options = parser.parse_intermixed_args()
    options.out.mkdir(parents=True, exist_ok=True)
    runner = C_runner(options.plugin, options.preload, options.out)
    try:
        return {"run": command_run, "replay": command_replay, "minimise": command_minimise}[options.command](
            options, runner)
    finally:
        runner.close()


if __name__ == "__main__":
    sys.exit(main())
