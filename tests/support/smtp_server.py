#!/usr/bin/python3
"""A local SMTP server for the mail tests and the demo, on aiosmtpd.

    smtp_server.py --spool DIR [--cert CERT --key KEY] [--user U --password P]

Listens on 127.0.0.1 on a free port and prints "LISTENING <port>" once it accepts
connections. With a certificate it offers STARTTLS and requires it before login and
mail; without one it offers no STARTTLS. With a user it requires AUTH (PLAIN or LOGIN)
with that user and password. Each accepted message is written to DIR as <n>.eml (the
data as received) and <n>.json (envelope sender, recipients, login), and
"MESSAGE <n>" is printed. Ends when its standard input closes.
"""
import argparse
import asyncio
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Spool:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        login = session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else None
        with open(base + ".eml.tmp", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".json.tmp", "w", encoding="utf-8") as f:
            json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos, "login": login}, f)
        os.replace(base + ".eml.tmp", base + ".eml")
        os.replace(base + ".json.tmp", base + ".json")
        print(f"MESSAGE {self.count}", flush=True)
        return "250 OK"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--spool", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user")
    parser.add_argument("--password", default="")
    args = parser.parse_args()

    tls = None
    if args.cert:
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(args.cert, args.key)

    def authenticate(server, session, envelope, mechanism, data):
        ok = (isinstance(data, LoginPassword) and data.login.decode() == args.user
              and data.password.decode() == args.password)
        return AuthResult(success=ok, handled=False, auth_data=data if ok else None)

    handler = Spool(args.spool)

    def make():
        return SMTP(handler, hostname="localhost", tls_context=tls, require_starttls=tls is not None,
                    auth_required=bool(args.user), auth_require_tls=tls is not None,
                    authenticator=authenticate if args.user else None)

    async def serve():
        loop = asyncio.get_running_loop()
        server = await loop.create_server(make, "127.0.0.1", 0)
        print(f"LISTENING {server.sockets[0].getsockname()[1]}", flush=True)
        stdin_closed = loop.create_future()

        def on_stdin():
            if not sys.stdin.buffer.read1(4096) and not stdin_closed.done():
                stdin_closed.set_result(None)

        loop.add_reader(sys.stdin.fileno(), on_stdin)
        await stdin_closed
        server.close()

    asyncio.run(serve())


if __name__ == "__main__":
    main()
