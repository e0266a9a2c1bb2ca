#!/usr/bin/env python3
"""Packs the asset generator's output for the web build's site folder.

    scripts/web_pack.py ASSETS_DIR SITE_DIR [--cache DIR]

ASSETS_DIR is an assetgen output folder (sounds/*.wav, sprites/*.png); SITE_DIR is the folder the
web build serves, already holding the compiled game. It copies the page's files (web/) into it
afresh, then writes:

  sounds/NAME.opus, sounds/NAME.mp3  every sound twice: Ogg Opus for the browsers that decode it,
                                     MP3 for Safari before iOS 18.4, which decodes no Ogg at all
  sounds.json                        the sounds, smallest first, with their exact sample counts
                                     (both codecs pad the start and the end, and the page trims the
                                     decoded samples back to the count so that loops stay seamless)
                                     and whether the first frame waits for them: the effects
                                     (150 kB) do, the music (2.3 MB) arrives after it
  icons/icon-192.png, icon-512.png   the home-screen icons, the grey cat's first frame scaled up
  files.json                         every file of the site with its size, its address (the path
                                     with ?v= and its content hash) and whether the first frame
                                     needs it; the service worker caches from it
  FILE.br, FILE.gz                   the text and wasm files compressed ahead (brotli when the
                                     `brotli` tool is there, gzip always), for a server that
                                     sends them to browsers that ask (scripts/web_serve.py does)
and stamps index.html (the game's logo as a picture, the first frame's files with their
addresses and sizes) and sw.js (the build's content hash, so that a new build installs a new
worker). Every address carries its file's content hash: a file a build did not change keeps
its address, and the browser never fetches it again.

Encodings are kept in the cache folder by the WAV's hash, so a rebuild encodes only what changed.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import wave
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Mono speech-free game sounds: 48 kbit/s Opus is transparent for them, 64 kbit/s MP3 nearly.
OPUS_ARGS = ["opusenc", "--quiet", "--serial", "1", "--bitrate", "48"]
MP3_ARGS = ["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "64", "--resample", "44.1"]
# Samples an MP3 decoder puts before the sound when it ignores the LAME tag: LAME's encoder
# delay (576) plus the decoder's own (529). A decoder that reads the tag puts none.
MP3_LEAD = 576 + 529

ICON_SPRITE = "spr_grey_cat"
ICON_FRAME = 0
ICON_BACKGROUND = "sky_07"          # the sky the cat climbs into, named in the palette
ICON_SIZES = (192, 512)
ICON_CAT_SHARE = 0.6                # the cat's frame fills 60 % of the icon: inside the mask's circle

# Sounds that come after the first frame: the four long music tracks. The game starts its
# music at the first run, seconds after the first frame.
LATER_SOUND_PREFIXES = ("snd_music_",)
# Paths of the site that the first frame does not need, beside the later sounds.
LATER_PREFIXES = ("icons/",)
SOUND_CODECS = ("opus", "mp3")
SERVICE_WORKER = "sw.js"
PAGE = "index.html"
# The loading page's picture: the game's logo, as the start curtain shows it, by whole pixels.
LOGO_SPRITE = "spr_goto_logo"
LOGO_SCALE = 2
# The line of index.html that the packer fills with the first frame's files and the logo.
PAGE_STAMP = re.compile(r'^<script id="build" type="application/json">.*</script>$', re.M)
LOGO_STAMP = 'src="logo.png"'
# What the first frame needs, fetched by the page itself (it counts their bytes).
GAME_FILES = ("meowclimb.js", "meowclimb.wasm", "meowclimb.data")
# Compressed ahead: what compresses (the pictures and sounds are compressed already).
COMPRESSED_SUFFIXES = (".html", ".js", ".wasm", ".data", ".json", ".webmanifest")
# A 20 ms silent Opus file: the page decodes it to learn whether the browser plays Opus.
PROBE_SAMPLES = 960
PROBE_RATE = 48000
BUILD_LINE = re.compile(r'^const BUILD = "[^"]*";$', re.M)  # the line of sw.js that names its build


def fail(message):
    print(f"web_pack: {message}", file=sys.stderr)
    sys.exit(1)


def sha256_file(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


# --- Sounds -------------------------------------------------------------------------------------

def wav_facts(path):
    try:
        with wave.open(path, "rb") as w:
            return w.getnframes(), w.getframerate()
    except (wave.Error, EOFError, OSError) as e:
        fail(f"{path} is not a readable WAV file ({e})")


def encode(args, wav, out, cache_dir):
    """Encodes WAV into OUT through the cache: the same WAV and arguments are encoded once."""
    key = hashlib.sha256((sha256_file(wav) + " ".join(args)).encode()).hexdigest()
    cached = os.path.join(cache_dir, key + os.path.splitext(out)[1])
    if not os.path.exists(cached):
        partial = cached + ".part"
        result = subprocess.run(args + [wav, partial], capture_output=True, text=True)
        if result.returncode != 0:
            fail(f"{args[0]} failed on {wav}: {result.stderr.strip()}")
        os.replace(partial, cached)
    shutil.copyfile(cached, out)
    return os.path.getsize(out)


def pack_sounds(assets, site, cache_dir):
    src = os.path.join(assets, "sounds")
    if not os.path.isdir(src):
        fail(f"{src} is missing: run the asset generator first")
    out_dir = os.path.join(site, "sounds")
    os.makedirs(out_dir, exist_ok=True)
    names = sorted(f[:-4] for f in os.listdir(src) if f.endswith(".wav"))
    if not names:
        fail(f"{src} holds no sounds")

    def pack_one(name):
        wav = os.path.join(src, name + ".wav")
        samples, rate = wav_facts(wav)
        entry = {"name": name, "samples": samples, "rate": rate,
                 "first": not name.startswith(LATER_SOUND_PREFIXES)}
        for codec, args in zip(SOUND_CODECS, (OPUS_ARGS, MP3_ARGS)):
            rel = f"sounds/{name}.{codec}"
            entry[codec + "_bytes"] = encode(args, wav, os.path.join(site, rel), cache_dir)
            entry[codec] = address(site, rel)
        return entry

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        entries = list(pool.map(pack_one, names))
    # Smallest first: the short effects arrive at once, the long music tracks last.
    entries.sort(key=lambda e: (e["samples"], e["name"]))
    return {"mp3_lead": MP3_LEAD, "opus_probe": opus_probe(cache_dir), "sounds": entries}


def address(site, rel):
    """The address a file is fetched by: its path and its content hash."""
    return f"{rel}?v={sha256_file(os.path.join(site, rel))[:12]}"


def opus_probe(cache_dir):
    """A tiny silent Ogg Opus file, as base64."""
    import base64
    wav = os.path.join(cache_dir, "probe.wav")
    with wave.open(wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(PROBE_RATE)
        w.writeframes(b"\0\0" * PROBE_SAMPLES)
    out = os.path.join(cache_dir, "probe.opus")
    subprocess.run(OPUS_ARGS + [wav, out], check=True)
    with open(out, "rb") as f:
        return base64.b64encode(f.read()).decode()


# --- Icons --------------------------------------------------------------------------------------

def png_chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos = 8
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def read_rgba_png(path):
    """The pixels of an 8-bit RGBA PNG (what the asset generator writes) as rows of bytes."""
    with open(path, "rb") as f:
        data = f.read()
    header, idat = None, b""
    for kind, body in png_chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    if header is None or header[2:5] != (8, 6, 0) or header[6] != 0:
        raise ValueError("only 8-bit RGBA PNGs without interlace are read")
    width, height = header[0], header[1]
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            a = row[x - 4] if x >= 4 else 0
            b = prev[x]
            c = prev[x - 4] if x >= 4 else 0
            row[x] = (row[x] + (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]) & 0xFF
        rows.append(row)
        prev = row
    return width, height, rows


def write_rgba_png(path, width, height, pixel):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def palette_colour(name):
    path = os.path.join(ROOT, "assets-src", "palette.txt")
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2 and parts[0] == name:
                hex_rgb = parts[1].lstrip("#")
                return tuple(int(hex_rgb[i:i + 2], 16) for i in (0, 2, 4))
    fail(f"{path} names no colour {name}")


def sprite_frame_count(assets, sprite):
    with open(os.path.join(assets, "sprites.txt")) as f:
        for line in f:
            parts = line.split()
            if parts and parts[0] == sprite:
                return int(parts[1])
    fail(f"{assets}/sprites.txt lists no sprite {sprite}")


def sprite_strip(assets, sprite):
    """A sprite's PNG strip: its frame width, height and RGBA rows."""
    path = os.path.join(assets, "sprites", sprite + ".png")
    try:
        strip_w, frame_h, rows = read_rgba_png(path)
    except (OSError, ValueError, zlib.error) as e:
        fail(f"{path}: {e}")
    return strip_w // sprite_frame_count(assets, sprite), frame_h, rows


def make_icons(assets, site):
    """The grey cat's frame on the sky, scaled by whole pixels without smoothing."""
    frame_w, frame_h, rows = sprite_strip(assets, ICON_SPRITE)
    left = ICON_FRAME * frame_w
    back = palette_colour(ICON_BACKGROUND) + (255,)
    os.makedirs(os.path.join(site, "icons"), exist_ok=True)
    for size in ICON_SIZES:
        scale = max(1, int(size * ICON_CAT_SHARE) // max(frame_w, frame_h))
        x0, y0 = (size - frame_w * scale) // 2, (size - frame_h * scale) // 2

        def pixel(x, y):
            fx, fy = (x - x0) // scale, (y - y0) // scale
            if 0 <= fx < frame_w and 0 <= fy < frame_h:
                r, g, b, a = rows[fy][(left + fx) * 4:(left + fx) * 4 + 4]
                if a:  # the sprite's pixels are opaque or clear
                    return bytes((r, g, b, 255))
            return bytes(back)

        write_rgba_png(os.path.join(site, "icons", f"icon-{size}.png"), size, size, pixel)


# --- Site manifest and service worker -----------------------------------------------------------

def site_files_with_copies(site):
    """The compressed copies of an earlier pack."""
    out = []
    for dirpath, _, names in os.walk(site):
        out += [os.path.relpath(os.path.join(dirpath, n), site) for n in names if n.endswith((".br", ".gz"))]
    return out


def site_files(site):
    files = []
    for dirpath, _, names in os.walk(site):
        for name in names:
            full = os.path.join(dirpath, name)
            files.append(os.path.relpath(full, site).replace(os.sep, "/"))
    return sorted(f for f in files if f != "files.json" and not f.endswith((".br", ".gz")))


def file_entry(site, rel, sounds):
    """A file's size, whether the first frame needs it, and a sound's codec (a browser fetches
    one codec of each sound, never both)."""
    entry = {"path": rel, "url": address(site, rel), "bytes": os.path.getsize(os.path.join(site, rel))}
    sound = sounds.get(rel)
    if sound:
        entry["first"] = sound["first"]
        entry["codec"] = rel.rsplit(".", 1)[1]
    else:
        entry["first"] = not rel.startswith(LATER_PREFIXES)
    return entry


def write_site_manifest(site, sounds):
    sw = os.path.join(site, SERVICE_WORKER)
    if not os.path.exists(sw):
        fail(f"{sw} is missing: copy the page's files into the site first")
    files = site_files(site)
    build = hashlib.sha256()
    for rel in files:
        if rel != SERVICE_WORKER:
            build.update(rel.encode() + b"\0" + sha256_file(os.path.join(site, rel)).encode())
    build_id = build.hexdigest()[:16]

    with open(sw) as f:
        text = f.read()
    if not BUILD_LINE.search(text):
        fail(f'{sw} has no line const BUILD = "..."; to stamp')
    with open(sw, "w") as f:
        f.write(BUILD_LINE.sub(f'const BUILD = "{build_id}";', text, count=1))

    by_path = {s[c].split("?")[0]: s for s in sounds["sounds"] for c in SOUND_CODECS}
    entries = [file_entry(site, rel, by_path) for rel in files]
    # What a browser that decodes Opus downloads: the first frame's share, and everything.
    in_opus = [e for e in entries if e.get("codec", "opus") == "opus"]
    manifest = {
        "build": build_id,
        "first_bytes": sum(e["bytes"] for e in in_opus if e["first"]),
        "all_bytes": sum(e["bytes"] for e in in_opus),
        "files": entries,
    }
    with open(os.path.join(site, "files.json"), "w") as f:
        json.dump(manifest, f, indent=1)
        f.write("\n")
    return manifest


def make_logo(assets):
    """The game's logo as a PNG (bytes), scaled by whole pixels without smoothing."""
    frame_w, frame_h, rows = sprite_strip(assets, LOGO_SPRITE)
    out = os.path.join(os.path.dirname(os.path.abspath(assets)), "logo-page.png")
    write_rgba_png(out, frame_w * LOGO_SCALE, frame_h * LOGO_SCALE,
                   lambda x, y: bytes(rows[y // LOGO_SCALE][(x // LOGO_SCALE) * 4:(x // LOGO_SCALE) * 4 + 4]))
    with open(out, "rb") as f:
        return f.read(), frame_w * LOGO_SCALE, frame_h * LOGO_SCALE


def stamp_page(site, assets, sounds):
    """index.html gets the logo inline (the first picture needs no second request) and the
    first frame's files: their addresses and sizes (the page counts their bytes)."""
    import base64
    page = os.path.join(site, PAGE)
    with open(page) as f:
        text = f.read()
    if not PAGE_STAMP.search(text) or LOGO_STAMP not in text:
        fail(f'{page} has no <script id="build"> line or no {LOGO_STAMP} to stamp')
    logo, w, h = make_logo(assets)
    text = text.replace(LOGO_STAMP, f'src="data:image/png;base64,{base64.b64encode(logo).decode()}" '
                                    f'width="{w}" height="{h}"')
    files = {rel: {"url": address(site, rel), "bytes": os.path.getsize(os.path.join(site, rel))}
             for rel in GAME_FILES}
    effects = sum(s["opus_bytes"] for s in sounds["sounds"] if s["first"])
    stamp = json.dumps({"files": files, "sounds": address(site, "sounds.json"), "effects_bytes": effects},
                       separators=(",", ":"))
    text = PAGE_STAMP.sub(lambda m: f'<script id="build" type="application/json">{stamp}</script>', text, count=1)
    text = text.replace('src="page.js"', f'src="{address(site, "page.js")}"')
    with open(page, "w") as f:
        f.write(text)


def compress_site(site):
    """FILE.gz (and FILE.br with the brotli tool) beside each file that compresses; a copy
    that saves nothing is not kept."""
    import gzip
    brotli = shutil.which("brotli")
    for rel in site_files(site):
        if not rel.endswith(COMPRESSED_SUFFIXES):
            continue
        full = os.path.join(site, rel)
        with open(full, "rb") as f:
            data = f.read()
        packed = gzip.compress(data, compresslevel=9, mtime=0)
        if len(packed) < len(data):
            with open(full + ".gz", "wb") as f:
                f.write(packed)
        if brotli:
            subprocess.run([brotli, "--force", "--best", "--output=" + full + ".br", full], check=True)
            if os.path.getsize(full + ".br") >= len(data):
                os.remove(full + ".br")


def copy_page(site):
    """The page's own files, copied on every pack: the game's link step copies them only when
    the game itself changed."""
    page = os.path.join(ROOT, "web")
    for dirpath, _, names in os.walk(page):
        for name in names:
            src = os.path.join(dirpath, name)
            dst = os.path.join(site, os.path.relpath(src, page))
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            shutil.copyfile(src, dst)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("assets", help="assetgen output folder")
    parser.add_argument("site", help="the web build's site folder")
    parser.add_argument("--cache", help="folder of kept encodings (default: SITE/../pack-cache)")
    args = parser.parse_args()
    for tool in (OPUS_ARGS[0], MP3_ARGS[0]):
        if shutil.which(tool) is None:
            fail(f"{tool} is not installed (scripts/deps.sh opus-tools lame)")
    cache_dir = args.cache or os.path.join(os.path.dirname(os.path.abspath(args.site)), "pack-cache")
    os.makedirs(cache_dir, exist_ok=True)

    copy_page(args.site)
    for old in site_files_with_copies(args.site):
        os.remove(os.path.join(args.site, old))
    sounds = pack_sounds(args.assets, args.site, cache_dir)
    with open(os.path.join(args.site, "sounds.json"), "w") as f:
        json.dump(sounds, f, indent=1)
        f.write("\n")
    make_icons(args.assets, args.site)
    stamp_page(args.site, args.assets, sounds)
    manifest = write_site_manifest(args.site, sounds)
    compress_site(args.site)
    print(f"web_pack: {len(sounds['sounds'])} sounds, first visit {manifest['first_bytes']} bytes, "
          f"everything {manifest['all_bytes']} bytes (build {manifest['build']})")


if __name__ == "__main__":
    main()
