#!/usr/bin/env python3
"""Draws docs/game_over.png: the game-over screen as the headless runner dumps it, scaled
up five times without smoothing, with the five buttons of its strip numbered as the
README lists them (1 play again, 2 cat select, 3 share, 4 settings, 5 leaderboards).

    scripts/game_over_picture.py [BUILD_DIR [OUT_PNG]]     default build docs/game_over.png

It plays docs/examples/first_climb.txt (three rows, then a fall) in the 540 x 960 view and
takes the frame once the screen has slid in. The numbers are drawn with ImageMagick's
rectangles in a 3 x 5 pixel figure set of this script's own, so no font is involved.
"""
import os
import subprocess
import sys
import tempfile

# Each figure, five rows of three pixels.
FIGURES = {
    "1": ["010", "110", "010", "010", "111"],
    "2": ["110", "001", "010", "100", "111"],
    "3": ["110", "001", "010", "001", "110"],
    "4": ["101", "101", "111", "001", "001"],
    "5": ["111", "100", "110", "001", "110"],
}
SCALE = 5          # the dump is a fifth of the view
PIXEL = 6          # a figure pixel, in pixels of the picture
BADGE_PAD = 5
# The badges' top-left corners in the 540 x 960 view: on the outer corner of each button
# (the top row's above it, the bottom row's below it), where the screen draws the strip
# once it has slid in.
BADGES = [
    ("1", 264, 756),  # play again
    ("2", 58, 756),   # cat select
    ("3", 162, 756),  # share
    ("4", 58, 912),   # settings
    ("5", 162, 912),  # leaderboards
]
DUMP_FRAME = 500


def badge_commands(figure, x, y):
    w = 3 * PIXEL + 2 * BADGE_PAD
    h = 5 * PIXEL + 2 * BADGE_PAD
    cmds = ["fill #2a2238", f"rectangle {x - 3},{y - 3} {x + w + 2},{y + h + 2}",
            "fill #ffe14d", f"rectangle {x},{y} {x + w - 1},{y + h - 1}", "fill #2a2238"]
    for row, bits in enumerate(FIGURES[figure]):
        for col, bit in enumerate(bits):
            if bit == "1":
                px = x + BADGE_PAD + col * PIXEL
                py = y + BADGE_PAD + row * PIXEL
                cmds.append(f"rectangle {px},{py} {px + PIXEL - 1},{py + PIXEL - 1}")
    return cmds


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build")
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "docs", "game_over.png")
    with tempfile.TemporaryDirectory() as dump:
        subprocess.run([os.path.join(build, "meowclimb"), "--headless", "--frames", str(DUMP_FRAME),
                        "--script", os.path.join(root, "docs", "examples", "first_climb.txt"),
                        "--dump-at", str(DUMP_FRAME), "--dump-dir", dump],
                       check=True, stdout=subprocess.DEVNULL)
        cmds = []
        for figure, x, y in BADGES:
            cmds += badge_commands(figure, x, y)
        draw = []
        for c in cmds:
            draw += ["-draw", c] if not c.startswith("fill ") else ["-fill", c[5:]]
        subprocess.run(["convert", os.path.join(dump, f"frame-{DUMP_FRAME}.png"), "-filter", "point",
                        "-resize", f"{SCALE * 100}%", *draw, "-strip", out], check=True)
    print(f"game_over_picture: {out}")


if __name__ == "__main__":
    main()
