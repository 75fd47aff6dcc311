"""The demo's loopback servers, run as the demo runs them: a client that goes away mid-request or mid-reply
leaves no traceback on the server's error output, and the server goes on answering."""
import os
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE = os.environ["FLICKVANE_SOURCE_DIR"]
SAMPLE = os.path.join(SOURCE, "data", "sample-catalogue")


class DemoServers(unittest.TestCase):
    def run_server(self, arguments):
        folder = tempfile.mkdtemp()
        port_file = os.path.join(folder, "port")
        server = subprocess.Popen([sys.executable] + arguments(folder, port_file), stderr=subprocess.PIPE, text=True)
        try:
            for _ in range(200):
                if os.path.exists(port_file) and os.path.getsize(port_file) > 0:
                    break
                time.sleep(0.025)
            with open(port_file) as f:
                port = int(f.read())
            self.drop_clients(port)
            self.assertIn(b"200 OK", self.get(port, "/movies.json"))
        finally:
            server.send_signal(signal.SIGTERM)
            _, errors = server.communicate(timeout=10)
        self.assertNotIn("Traceback", errors)
        self.assertEqual(errors.strip(), "")

    @staticmethod
    def connect(port):
        client = socket.create_connection(("127.0.0.1", port), timeout=5)
        # Closing with a reset, as a process that exits does, rather than an orderly end.
        client.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        return client

    def drop_clients(self, port):
        for request in (b"GET /movies.json HTTP/1.1\r\nHost: x\r\n",  # cut off inside its headers
                        b"GET /movies.json HTTP/1.1\r\nHost: x\r\n\r\n" * 50):  # replies nobody reads
            client = self.connect(port)
            client.sendall(request)
            time.sleep(0.1)
            client.close()
        time.sleep(0.3)

    def get(self, port, path):
        with socket.create_connection(("127.0.0.1", port), timeout=5) as client:
            client.sendall(f"GET {path} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n".encode())
            return client.recv(64)

    def test_media_server(self):
        stream = tempfile.mkdtemp()
        self.run_server(lambda folder, port: [os.path.join(SOURCE, "scripts", "media-server.py"), SAMPLE, stream, port])

    def test_catalogue_server(self):
        self.run_server(lambda folder, port: [os.path.join(SOURCE, "scripts", "catalogue-server.py"), SAMPLE, port])


if __name__ == "__main__":
    unittest.main()
