#!/usr/bin/python3
"""SMTP sink for tests: accepts every mail on 127.0.0.1 and keeps it on disk.

usage: smtp_sink.py DIR PORT   (PORT 0: any free port)

The listening port is written to DIR/port once the server accepts
connections. Each mail becomes DIR/NNNNNN.env (lines "HELO name",
"MAIL sender", "RCPT recipient"...) and DIR/NNNNNN.eml (the bytes of the
DATA phase); the .eml file appears last, complete. A recipient whose address
starts with "reject" is refused with 550. SIGTERM stops the server.
"""
import asyncio
import os
import signal
import sys

from aiosmtpd.smtp import SMTP


def write_atomically(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.rename(tmp, path)


class Sink:
    def __init__(self, directory):
        self.directory = directory
        existing = [n for n in os.listdir(directory) if n.endswith(".eml")]
        self.count = len(existing)

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("reject"):
            return "550 recipient refused"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.directory, "%06d" % self.count)
        lines = ["HELO " + (session.host_name or "")]
        lines.append("MAIL " + (envelope.mail_from or ""))
        lines += ["RCPT " + r for r in envelope.rcpt_tos]
        write_atomically(base + ".env", ("\n".join(lines) + "\n").encode("latin-1", "replace"))
        write_atomically(base + ".eml", envelope.original_content or envelope.content or b"")
        return "250 OK"


async def main(directory, port):
    loop = asyncio.get_running_loop()
    handler = Sink(directory)
    server = await loop.create_server(
        lambda: SMTP(handler, decode_data=False, hostname="sink.test", enable_SMTPUTF8=False),
        host="127.0.0.1", port=port, reuse_address=True)
    bound = server.sockets[0].getsockname()[1]
    write_atomically(os.path.join(directory, "port"), str(bound).encode())
    stop = asyncio.Event()
    loop.add_signal_handler(signal.SIGTERM, stop.set)
    loop.add_signal_handler(signal.SIGINT, stop.set)
    await stop.wait()
    server.close()
    await server.wait_closed()


if __name__ == "__main__":
    asyncio.run(main(sys.argv[1], int(sys.argv[2])))
