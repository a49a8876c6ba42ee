#!/usr/bin/env python3
"""A stand-in for the maker's web service, on 127.0.0.1 only: every POST is written to
<root>/posted.txt as "<path>\n<body>" and answered 200 with the contents of <root>/reply.txt."""
import argparse
import http.server
import os


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with open(os.path.join(self.server.root, "posted.txt"), "wb") as f:
            f.write(self.path.encode() + b"\n" + body)
        with open(os.path.join(self.server.root, "reply.txt"), "rb") as f:
            reply = f.read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)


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
