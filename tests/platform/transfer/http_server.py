#!/usr/bin/env python3
"""HTTP server for the transfer tests, on 127.0.0.1 only.

GET  /files/<name>    the file <name> from the served folder (404 when missing)
GET  /status/<code>   answers <code> with the body "status <code>"
GET  /redirect/<name> answers 302 to /files/<name>
GET  /stall           sends half a body and then nothing
POST /echo            answers 200 with "<content type>|<body>"
"""
import argparse
import http.server
import os
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, code, body, headers=None):
        self.send_response(code)
        self.send_header("Content-Length", str(len(body)))
        for key, value in (headers or {}).items():
            self.send_header(key, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path.startswith("/files/"):
            name = os.path.basename(self.path[len("/files/"):])
            path = os.path.join(self.server.root, name)
            if not os.path.isfile(path):
                return self.reply(404, b"not found")
            with open(path, "rb") as f:
                return self.reply(200, f.read())
        if self.path.startswith("/status/"):
            code = int(self.path[len("/status/"):])
            return self.reply(code, b"status %d" % code)
        if self.path.startswith("/redirect/"):
            return self.reply(302, b"", {"Location": "/files/" + self.path[len("/redirect/"):]})
        if self.path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"x" * 500)
            self.wfile.flush()
            time.sleep(30)
            return
        self.reply(404, b"not found")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        if self.path == "/echo":
            return self.reply(200, self.headers.get("Content-Type", "").encode() + b"|" + body)
        self.reply(404, b"not found")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--root", required=True)
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.root = args.root
    server.serve_forever()


if __name__ == "__main__":
    main()
