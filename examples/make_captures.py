#!/usr/bin/env python3
"""Writes the example captures: websocket.pcap, relay.pcap and tutorial.pcap, beside this script.

Every frame is Ethernet, IPv4 and UDP or TCP, built here byte by byte, with fixed addresses and time
stamps so that the files come out the same at every run. Run it again after changing a message.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CLIENT = (bytes.fromhex("020000000001"), bytes([10, 0, 0, 1]))
SERVER = (bytes.fromhex("020000000002"), bytes([10, 0, 0, 2]))


def checksum(data):
    if len(data) % 2:
        data += b"\0"
    total = sum(struct.unpack(f">{len(data) // 2}H", data))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return ~total & 0xFFFF


def ipv4_frame(source, destination, protocol, segment):
    header = struct.pack(">BBHHHBBH4s4s", 0x45, 0, 20 + len(segment), 0, 0x4000, 64, protocol, 0,
                         source[1], destination[1])
    header = header[:10] + struct.pack(">H", checksum(header)) + header[12:]
    return destination[0] + source[0] + b"\x08\x00" + header + segment


def udp_frame(source, destination, ports, payload):
    header = struct.pack(">HHHH", ports[0], ports[1], 8 + len(payload), 0)
    return ipv4_frame(source, destination, 17, header + payload)


class TcpConnection:
    """One connection, already open: each call sends one segment one way, with the right numbers."""

    def __init__(self, client_port, server_port):
        self.ports = (client_port, server_port)
        self.next_sequence = {True: 1000, False: 5000}

    def segment(self, from_client, payload):
        source, destination = (CLIENT, SERVER) if from_client else (SERVER, CLIENT)
        ports = self.ports if from_client else self.ports[::-1]
        sequence = self.next_sequence[from_client]
        acknowledged = self.next_sequence[not from_client]
        self.next_sequence[from_client] += len(payload)
        header = struct.pack(">HHIIBBHHH", ports[0], ports[1], sequence, acknowledged, 0x50, 0x18, 65535,
                             0, 0)
        pseudo = source[1] + destination[1] + struct.pack(">BBH", 0, 6, len(header) + len(payload))
        header = header[:16] + struct.pack(">H", checksum(pseudo + header + payload)) + header[18:]
        return ipv4_frame(source, destination, 6, header + payload)


def write_pcap(name, frames):
    with open(os.path.join(HERE, name), "wb") as capture:
        capture.write(struct.pack("<IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 65535, 1))
        for number, frame in enumerate(frames):
            capture.write(struct.pack("<IIII", 1767225600 + number // 4, 250000 * (number % 4), len(frame),
                                      len(frame)))
            capture.write(frame)


def websocket_frame(opcode, payload, mask=None):
    head = bytes([0x80 | opcode])
    mask_bit = 0x80 if mask else 0
    if len(payload) < 126:
        head += bytes([mask_bit | len(payload)])
    else:
        head += bytes([mask_bit | 126]) + struct.pack(">H", len(payload))
    if not mask:
        return head + payload
    return head + mask + bytes(byte ^ mask[i % 4] for i, byte in enumerate(payload))


def websocket():
    tcp = TcpConnection(50001, 8765)
    hello = websocket_frame(1, b"Hello, server", bytes.fromhex("37fa213d"))
    answer = websocket_frame(1, b"Hello, client") + websocket_frame(9, b"are you there?")
    pong = websocket_frame(10, b"are you there?", bytes.fromhex("0a0b0c0d"))
    table = websocket_frame(2, bytes(range(200)))
    close = websocket_frame(8, struct.pack(">H", 1000) + b"bye", bytes.fromhex("9c3e5a01"))
    return [
        tcp.segment(True, hello[:1]),  # the header itself is cut
        tcp.segment(True, hello[1:9]),
        tcp.segment(True, hello[9:]),
        tcp.segment(False, answer),  # two frames in one segment
        tcp.segment(True, pong),
        tcp.segment(False, table[:90]),  # a frame over three segments
        tcp.segment(False, table[90:150]),
        tcp.segment(False, table[150:]),
        tcp.segment(True, close),
    ]


def weather_report(station, temperature, humidity, pressure):
    reading = struct.pack(">hBH", temperature, humidity, pressure)
    return struct.pack(">BHBB", 1, station, 0, 1) + reading


def relay():
    ip_in_tunnel = ipv4_frame(CLIENT, SERVER, 17, struct.pack(">HHHH", 53000, 9, 12, 0) + b"ping")[14:]
    payloads = [
        b"RLY1" + bytes([1, 1]) + struct.pack(">H", 7) + weather_report(42, 215, 56, 1130),
        b"RLY1" + bytes([3, 1]) + struct.pack(">H", 9) + weather_report(43, -35, 90, 1001),
        b"RLY1" + bytes([2, 2]) + struct.pack(">H", 7) + ip_in_tunnel,
        b"NOPE, not a relay datagram",
    ]
    return [udp_frame(CLIENT, SERVER, (40001, 40000), payload) for payload in payloads]


def counter_message(kind, body):
    return struct.pack(">BH", kind, 3 + len(body)) + body


def tutorial():
    tcp = TcpConnection(50002, 9000)
    add = counter_message(1, b"apples\0" + struct.pack(">I", 3))
    get = counter_message(2, b"apples\0")
    value = counter_message(3, b"apples\0" + struct.pack(">I", 3))
    big_add = counter_message(1, b"pears\0" + struct.pack(">I", 70000))
    reset = counter_message(4, b"")
    return [
        tcp.segment(True, add + get[:4]),  # the second message goes on in the next segment
        tcp.segment(True, get[4:]),
        tcp.segment(False, value),
        tcp.segment(True, big_add + reset),
    ]


if __name__ == "__main__":
    write_pcap("websocket.pcap", websocket())
    write_pcap("relay.pcap", relay())
    write_pcap("tutorial.pcap", tutorial())
