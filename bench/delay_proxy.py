#!/usr/bin/python3
"""An HTTP CONNECT proxy on 127.0.0.1 that makes every connection through it as far away as a distant server.

Every chunk is held DELAY_MS in each direction, the CONNECT request and its reply among them, so that opening a
tunnel costs one round trip (the CONNECT there, its reply back) and so does every command and its reply: a round
trip costs 2 * DELAY_MS. Chunks travel as on a delay line (a late one never waits for the one before it to be
delivered), so the delay does not cap the throughput.

Usage: delay_proxy.py DELAY_MS [PORT_FILE]
Listens on a free port of 127.0.0.1 and writes it to PORT_FILE (or prints it). Only targets on 127.0.0.1 are
tunnelled; anything else gets 403. With ORBIKA_PROXY_TRACE set, every line that travels is written with a time
stamp to standard error ("> " towards the target, "< " back) for the connections to ORBIKA_PROXY_TRACE_PORT,
the FTP control connections.
"""

import asyncio
import os
import sys
import time

DELAY = float(sys.argv[1]) / 1000.0
TRACE = bool(os.environ.get("ORBIKA_PROXY_TRACE"))
START = time.monotonic()


def trace(tag, connection, data):
    if not TRACE:
        return
    stamp = (time.monotonic() - START) * 1000.0
    for line in data.split(b"\n"):
        line = line.rstrip(b"\r")
        if line:
            if line.startswith(b"PASS "):
                line = b"PASS (hidden)"
            sys.stderr.write(f"{stamp:10.1f} ms #{connection} {tag} {line[:120].decode('latin-1')}\n")
    sys.stderr.flush()


async def relay(reader, writer, tag, connection, carry_trace):
    """Copies reader to writer, each chunk DELAY later than it came; ends the writer once the reader ends."""
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    async def deliver():
        while True:
            due, data = await queue.get()
            wait = due - loop.time()
            if wait > 0:
                await asyncio.sleep(wait)
            if data is None:
                break
            if carry_trace:
                trace(tag, connection, data)
            writer.write(data)
            await writer.drain()
        try:
            writer.write_eof()
        except (OSError, RuntimeError):
            pass

    delivering = asyncio.create_task(deliver())
    try:
        while True:
            data = await reader.read(65536)
            queue.put_nowait((loop.time() + DELAY, data if data else None))
            if not data:
                break
    except (ConnectionError, OSError):
        queue.put_nowait((loop.time() + DELAY, None))
    try:
        await delivering
    except (ConnectionError, OSError):
        pass


count = 0


async def serve(client_reader, client_writer):
    global count
    count += 1
    connection = count
    try:
        request = await client_reader.readuntil(b"\r\n\r\n")
    except (asyncio.IncompleteReadError, asyncio.LimitOverrunError, ConnectionError):
        client_writer.close()
        return
    # The request travels to the far side.
    await asyncio.sleep(DELAY)
    parts = request.split(b"\r\n", 1)[0].split()
    host, _, port = parts[1].decode("latin-1").rpartition(":") if len(parts) >= 2 else ("", "", "")
    if len(parts) < 2 or parts[0] != b"CONNECT" or host not in ("127.0.0.1", "localhost") or not port.isdigit():
        await asyncio.sleep(DELAY)
        client_writer.write(b"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n")
        client_writer.close()
        return
    try:
        target_reader, target_writer = await asyncio.open_connection("127.0.0.1", int(port))
    except OSError:
        await asyncio.sleep(DELAY)
        client_writer.write(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")
        client_writer.close()
        return
    # The reply travels back.
    await asyncio.sleep(DELAY)
    client_writer.write(b"HTTP/1.1 200 Connection established\r\n\r\n")
    await client_writer.drain()
    # Only connections to the FTP control port (ORBIKA_PROXY_TRACE_PORT) are traced, a line at a time.
    control = int(port) == CONTROL_PORT
    await asyncio.gather(
        relay(client_reader, target_writer, ">", connection, control),
        relay(target_reader, client_writer, "<", connection, control),
    )
    for writer in (client_writer, target_writer):
        try:
            writer.close()
        except OSError:
            pass


CONTROL_PORT = int(os.environ.get("ORBIKA_PROXY_TRACE_PORT", "0"))


async def main():
    server = await asyncio.start_server(serve, "127.0.0.1", 0, backlog=256)
    port = server.sockets[0].getsockname()[1]
    if len(sys.argv) > 2:
        with open(sys.argv[2] + ".tmp", "w") as out:
            out.write(f"{port}\n")
        os.rename(sys.argv[2] + ".tmp", sys.argv[2])
    else:
        print(port, flush=True)
    async with server:
        await server.serve_forever()


asyncio.run(main())
