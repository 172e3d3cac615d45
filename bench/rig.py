"""Runs tshark with a built plugin over descriptions and captures, the way a user would."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

PORT = 47100
NOBODY = 65534


class Failed(Exception):
    pass


def expect(condition, why):
    if not condition:
        raise Failed(why)


def find_plugin():
    """$MORVANE_PLUGIN, else the plugin under build/ of the current directory."""
    named = os.environ.get("MORVANE_PLUGIN")
    found = [Path(named)] if named else sorted(Path("build").glob("plugins/*/epan/morvane.so"))
    if not found or not found[0].is_file():
        sys.exit("no plugin: build it, or set MORVANE_PLUGIN")
    return found[0].resolve()


def host_series():
    version = subprocess.check_output(["pkg-config", "--modversion", "wireshark"], text=True)
    return ".".join(version.split(".")[:2])


def _frame(protocol, segment):
    ip = struct.pack(">BBHHHBBH4B4B", 0x45, 0, 20 + len(segment), 0, 0, 64, protocol, 0,
                     192, 0, 2, 1, 192, 0, 2, 2)
    return bytes.fromhex("020000000002" "020000000001" "0800") + ip + segment


def _pcap(frames, snap=None):
    records = [struct.pack("<IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 262144, 1)]
    for number, frame in enumerate(frames):
        kept = frame[:snap]
        records += [struct.pack("<IIII", 1700000000 + number, 0, len(kept), len(frame)), kept]
    return b"".join(records)


def udp_capture(payloads, port=PORT, keep=None):
    """One datagram per payload; `keep` cuts each after that many payload bytes."""
    frames = [_frame(17, struct.pack(">HHHH", 50001, port, 8 + len(p), 0) + p) for p in payloads]
    return _pcap(frames, None if keep is None else 42 + keep)


def tcp_capture(segments, port=PORT):
    frames, sequence = [], 1
    for data in segments:
        header = struct.pack(">HHIIBBHHH", 50001, port, sequence, 1, 0x50, 0x18, 65535, 0, 0)
        frames.append(_frame(6, header + data))
        sequence += len(data)
    return _pcap(frames)


class Rig:
    """A scratch home holding the plugin, the given files and one capture."""

    def __init__(self, files, capture, plugin):
        self.home = Path(tempfile.mkdtemp(prefix="morvane-check-"))
        epan = self.home / "plugins" / host_series() / "epan"
        epan.mkdir(parents=True)
        if plugin:
            shutil.copy(plugin, epan)
        for name, text in files.items():
            (self.home / name).write_text(text)
        (self.home / "in.pcap").write_bytes(capture)
        # Under root the analyser loads neither WIRESHARK_PLUGIN_DIR nor personal plugins.
        self.user = dict(user=NOBODY, group=NOBODY, extra_groups=[]) if os.geteuid() == 0 else {}
        if self.user:
            for path in [self.home, *self.home.rglob("*")]:
                os.chown(path, NOBODY, NOBODY)
        self.env = dict(os.environ, HOME=str(self.home), XDG_CONFIG_HOME=str(self.home),
                        WIRESHARK_PLUGIN_DIR=str(self.home / "plugins"),
                        WIRESHARK_MORVANE_DISSECTOR_DIR=str(self.home))
        if "MORVANE_PRELOAD" in os.environ:
            self.env["LD_PRELOAD"] = os.environ["MORVANE_PRELOAD"]
        self.errors = ""

    def __enter__(self):
        return self

    def __exit__(self, *_):
        shutil.rmtree(self.home)

    def start(self, *arguments, runner=(), **streams):
        """tshark over the capture, under `runner` (a command and its options) if one is given."""
        return subprocess.Popen([*runner, "tshark", "-n", "-r", "in.pcap", *arguments], cwd=self.home,
                                env=self.env, **self.user, **streams)

    def tshark(self, *arguments, seconds=30):
        """Standard output of a run that ended by itself, with status 0, in valid UTF-8."""
        process = self.start(*arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            out, err = process.communicate(timeout=seconds)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            raise Failed(f"still running after {seconds} s") from None
        self.errors = err.decode(errors="replace")
        expect(process.returncode == 0, f"status {process.returncode}: {self.errors[-300:]}")
        expect("runtime error:" not in self.errors, self.errors[:300])
        try:
            return out.decode()
        except UnicodeDecodeError:
            raise Failed("output is not valid UTF-8") from None

    def rows(self, fields, *arguments):
        columns = [word for field in fields for word in ("-e", field)]
        return [line.split("\t") for line in
                self.tshark("-T", "fields", *columns, *arguments).splitlines()]

    def values(self, field, *arguments):
        return [v for (cell,) in self.rows([field], *arguments) for v in cell.split(",") if v]
