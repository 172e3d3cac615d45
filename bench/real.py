"""Protocols that the analyser also dissects, each as a description of ours and a capture made here.

Each is attached to a port of its own, which the analyser's dissector does not take unless told to
(`-d udp.port==PORT,NAME`): a run with the plugin shows our description, a run without it and with
`-d` the analyser's own dissector, over the same packets.
"""
import random
import struct
from dataclasses import dataclass
from pathlib import Path
from typing import Callable

from rig import udp_capture

HERE = Path(__file__).resolve().parent


def number_of_dotted(address):
    return str(int.from_bytes(bytes(map(int, address.split("."))), "big"))


def decimal(number):
    return str(int(number, 0))


@dataclass
class Real:
    name: str
    port: int
    theirs: str
    messages: Callable  # random.Random -> one payload
    # (our field, theirs, what theirs is turned into to be compared)
    fields: list
    # -Y expression, ours and theirs, that about one packet in ten passes
    filters: tuple

    @property
    def ours(self):
        """Our PROTOABBREV: the analyser's, with a "v" for the description."""
        return f"{self.name}v"

    def velk(self):
        return {f"{self.name}.velk": (HERE / f"{self.name}.velk").read_text()}

    def decode_as(self, dissector=None):
        return ["-d", f"udp.port=={self.port},{dissector or self.theirs}"]

    def differences(self, ours, theirs, packets):
        """The fields whose values differ between our rig and theirs over the first packets."""
        def cells(rig, names, convert, *extra):
            rows = rig.rows(names, "-c", str(packets), *extra)
            return [[",".join(map(to, cell.split(","))) if cell else "" for to, cell in zip(convert, row)]
                    for row in rows]
        mine = cells(ours, [f[0] for f in self.fields], [str] * len(self.fields))
        other = cells(theirs, [f[1] for f in self.fields], [f[2] for f in self.fields], *self.decode_as())
        if len(mine) != len(other):
            return ["the number of packets"]
        return sorted({field[0] for a, b in zip(mine, other) for field, x, y in zip(self.fields, a, b) if x != y})

    def capture(self, packets):
        rng = random.Random(11)
        return udp_capture([self.messages(rng) for _ in range(packets)], port=self.port)


def bfd_control(rng):
    version_diagnostic = 1 << 5 | rng.randrange(9)
    # Poll, final, control plane independent and demand vary; authentication and multipoint stay 0.
    state_flags = rng.randrange(4) << 6 | rng.choice([0, 0x20, 0x10, 0x08, 0x02, 0x28])
    intervals = [1000 * rng.randrange(1, 2000) for _ in range(3)]
    return struct.pack(">BBBBII3I", version_diagnostic, state_flags, rng.randrange(3, 6), 24,
                       rng.getrandbits(32), rng.getrandbits(32), *intervals)


def radius_message(rng):
    def attribute(kind, value):
        return struct.pack(">BB", kind, 2 + len(value)) + value

    def text(size):
        return bytes(rng.choice(b"abcdefghijklmnopqrstuvwxyz0123456789") for _ in range(size))

    attributes = [attribute(1, b"user-" + text(rng.randrange(3, 12))),
                  attribute(4, struct.pack(">I", 0x0A000000 | rng.getrandbits(16))),
                  attribute(5, struct.pack(">I", rng.randrange(1, 5000))),
                  attribute(6, struct.pack(">I", rng.randrange(1, 9))),
                  attribute(30, b"00-11-22-33-44-" + text(2)),
                  attribute(31, b"02-00-00-" + text(8)),
                  attribute(32, b"nas-" + text(6)),
                  attribute(12, struct.pack(">I", rng.choice([576, 1400, 1500]))),
                  attribute(44, text(16)),
                  attribute(27, struct.pack(">I", rng.randrange(60, 86400)))]
    body = rng.randbytes(16) + b"".join(attributes)
    return struct.pack(">BBH", rng.choice([1, 4]), rng.getrandbits(8), 4 + len(body)) + body


def rip_response(rng, routes=12):
    body = struct.pack(">BBH", 2, 2, 0)
    for _ in range(routes):
        prefix = rng.randrange(8, 31)
        mask = 0xFFFFFFFF << (32 - prefix) & 0xFFFFFFFF
        network = rng.getrandbits(32) & mask
        next_hop = rng.choice([0, 0xC0000201, 0xC0000202])
        body += struct.pack(">HHIIII", 2, rng.getrandbits(16), network, mask, next_hop, rng.randrange(1, 17))
    return body


REAL = [
    Real("radius", 47101, "radius", radius_message,
         [("radiusv.code", "radius.code", str), ("radiusv.identifier", "radius.id", str),
          ("radiusv.authenticator", "radius.authenticator", str),
          ("radiusv.type", "radius.avp.type", str), ("radiusv.user_name", "radius.User_Name", str),
          ("radiusv.nas_ip_address", "radius.NAS_IP_Address", number_of_dotted),
          ("radiusv.nas_port", "radius.NAS_Port", str), ("radiusv.service_type", "radius.Service_Type", str),
          ("radiusv.called_station_id", "radius.Called_Station_Id", str),
          ("radiusv.calling_station_id", "radius.Calling_Station_Id", str),
          ("radiusv.nas_identifier", "radius.NAS_Identifier", str),
          ("radiusv.framed_mtu", "radius.Framed_MTU", str),
          ("radiusv.acct_session_id", "radius.Acct_Session_Id", str),
          ("radiusv.session_timeout", "radius.Session_Timeout", str)],
         ("radiusv.nas_port < 500", "radius.NAS_Port < 500")),
    Real("bfd", 47102, "bfd", bfd_control,
         [("bfdv.version", "bfd.version", str), ("bfdv.diagnostic", "bfd.diag", decimal),
          ("bfdv.state", "bfd.sta", decimal), ("bfdv.poll", "bfd.flags.p", str), ("bfdv.final", "bfd.flags.f", str),
          ("bfdv.control_independent", "bfd.flags.c", str), ("bfdv.demand", "bfd.flags.d", str),
          ("bfdv.detect_multiplier", "bfd.detect_time_multiplier", str),
          ("bfdv.length", "bfd.message_length", str), ("bfdv.my_discriminator", "bfd.my_discriminator", decimal),
          ("bfdv.desired_min_tx_interval", "bfd.desired_min_tx_interval", str),
          ("bfdv.required_min_echo_rx_interval", "bfd.required_min_echo_interval", str)],
         ("bfdv.desired_min_tx_interval < 200000", "bfd.desired_min_tx_interval < 200000")),
    Real("rip", 47103, "rip", rip_response,
         [("ripv.command", "rip.command", str), ("ripv.version", "rip.version", str),
          ("ripv.family", "rip.family", str), ("ripv.route_tag", "rip.route_tag", str),
          ("ripv.ip", "rip.ip", str), ("ripv.netmask", "rip.netmask", str),
          ("ripv.next_hop", "rip.next_hop", str), ("ripv.metric", "rip.metric", str)],
         ("ripv.route_tag < 600", "rip.route_tag < 600")),
]
