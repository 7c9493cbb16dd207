#!/usr/bin/env python3
"""test-tsa.py DIR: an RFC 3161 time-stamping server for the signing test,
on 127.0.0.1, which the machine can reach where it reaches no real one.

It makes a time-stamping certificate and key in DIR (tsa.crt, tsa.key,
valid for two days), prints the port it listens on as the first line of
stdout, and then answers each POSTed time-stamp query with `openssl ts
-reply` until it is ended."""
import http.server
import os
import subprocess
import sys
import tempfile

work = os.path.abspath(sys.argv[1])
cert, key, config = (os.path.join(work, name) for name in ("tsa.crt", "tsa.key", "tsa.cnf"))
subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                "-subj", "/CN=kalovin test time-stamping authority",
                "-addext", "extendedKeyUsage=critical,timeStamping", "-keyout", key, "-out", cert],
               check=True, capture_output=True)
with open(os.path.join(work, "serial"), "w") as f:
    f.write("01\n")
with open(config, "w") as f:
    f.write(f"""[ tsa ]
default_tsa = kalovin_test
[ kalovin_test ]
serial = {work}/serial
crypto_device = builtin
signer_cert = {cert}
signer_key = {key}
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512
accuracy = secs:1
ordering = yes
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
""")


class Reply(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with tempfile.TemporaryDirectory(dir=work) as d:
            with open(os.path.join(d, "query.tsq"), "wb") as f:
                f.write(query)
            made = subprocess.run(["openssl", "ts", "-reply", "-config", config, "-queryfile",
                                   os.path.join(d, "query.tsq"), "-out", os.path.join(d, "reply.tsr")],
                                  capture_output=True, text=True)
            if made.returncode != 0:
                self.send_error(500, made.stderr.strip().replace("\n", " "))
                return
            with open(os.path.join(d, "reply.tsr"), "rb") as f:
                reply = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Reply)
print(server.server_address[1], flush=True)
server.serve_forever()
