"""What the demo's loopback servers share: a threaded HTTP server that takes a client's going away in its
stride. A viewer that closes the app, or skips a picture, drops its connections mid-request or mid-reply; that is
no error, and it prints nothing."""
import http.server
import sys


class QuietServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        error = sys.exc_info()[1]
        if isinstance(error, (ConnectionError, TimeoutError)):
            return
        super().handle_error(request, client_address)
