#!/usr/bin/env python3
"""Writes an Intel HEX image of random bytes (none FF) at 0000, 16 bytes a
record: random_hex.py FILE SIZE SEED. The benches' test programs."""
import random
import sys

path, size, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
random.seed(seed)
data = [random.randrange(0, 255) for _ in range(size)]
with open(path, "w") as f:
    for a in range(0, len(data), 16):
        chunk = data[a:a + 16]
        s = len(chunk) + (a >> 8) + (a & 0xFF) + sum(chunk)
        f.write(":%02X%04X00%s%02X\n" % (len(chunk), a, "".join("%02X" % b for b in chunk), (-s) & 0xFF))
    f.write(":00000001FF\n")
