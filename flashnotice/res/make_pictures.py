#!/usr/bin/env python3
"""Writes the notice's pictures: the program icon and the two clips as SVG frame strips.

The clips are strips of equal frames laid side by side, left to right:
  turning_sign.svg  12 frames of 80 x 80: a red octagonal sign with a white exclamation mark
                    that turns about its vertical axis (its grey back shows half the turn).
  chinese_clip.svg  15 frames of 64 x 96: a memory chip that a red arrow writes into, with
                    its lamp blinking.
Run it from this folder after changing a drawing; the SVG files are kept with the sources.
"""
import math

RED = "#d40000"
DARK_RED = "#8a0000"
BACK = "#a0a0a0"
BACK_RIM = "#606060"


def octagon(radius):
    points = []
    for k in range(8):
        angle = math.radians(22.5 + 45 * k)
        points.append(f"{radius * math.cos(angle):.2f},{radius * math.sin(angle):.2f}")
    return " ".join(points)


def shade(colour, light):
    """The colour as lit: `light` 1 keeps it, smaller values darken it."""
    r, g, b = (int(colour[k:k + 2], 16) for k in (1, 3, 5))
    return "#%02x%02x%02x" % tuple(round(c * light) for c in (r, g, b))


def lighting(degrees):
    """Brightness of a face turned by `degrees` under a light from the front left, so that a
    turn to the left and the same turn to the right look different."""
    a = math.radians(degrees)
    return max(0.45, min(1.0, 0.35 + 0.65 * (-0.5 * math.sin(a) + 0.87 * math.cos(a))))


def sign(radius, mark=True, light=1.0):
    """A sign centred on 0,0: rim, face and (front only) the exclamation mark."""
    parts = [f'<polygon points="{octagon(radius)}" fill="{shade(DARK_RED, light)}"/>',
             f'<polygon points="{octagon(radius - 2)}" fill="{shade("#ffffff", light)}"/>',
             f'<polygon points="{octagon(radius - 5)}" fill="{shade(RED, light)}"/>']
    if mark:
        r = radius / 36.0
        parts.append(f'<rect x="{-4.5 * r:.2f}" y="{-23 * r:.2f}" width="{9 * r:.2f}" height="{30 * r:.2f}" '
                     f'rx="{3 * r:.2f}" fill="white"/>')
        parts.append(f'<circle cx="0" cy="{16 * r:.2f}" r="{5 * r:.2f}" fill="white"/>')
    return "".join(parts)


def turning_sign():
    frames, size = 12, 80
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{frames * size}" height="{size}" '
           f'viewBox="0 0 {frames * size} {size}">',
           f"<!-- {frames} frames of {size} x {size}: the sign turning about its vertical axis -->"]
    for i in range(frames):
        degrees = i * 360 / frames
        turn = math.cos(math.radians(degrees))
        centre = f"translate({i * size + size / 2} {size / 2})"
        if abs(turn) < 0.1:
            # Edge-on: only the sign's thin edge is seen, lit on one side of the turn only.
            edge = DARK_RED if math.sin(math.radians(degrees)) < 0 else shade(DARK_RED, 0.5)
            out.append(f'<g transform="{centre}"><rect x="-3" y="-36" width="6" height="72" fill="{edge}"/></g>')
        elif turn > 0:
            out.append(f'<g transform="{centre} scale({turn:.3f} 1)">{sign(36, light=lighting(degrees))}</g>')
        else:
            light = lighting(degrees + 180)
            out.append(f'<g transform="{centre} scale({-turn:.3f} 1)">'
                       f'<polygon points="{octagon(36)}" fill="{shade(BACK_RIM, light)}"/>'
                       f'<polygon points="{octagon(33)}" fill="{shade(BACK, light)}"/></g>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def chinese_clip():
    frames, width, height = 15, 64, 96
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{frames * width}" height="{height}" '
           f'viewBox="0 0 {frames * width} {height}">',
           f"<!-- {frames} frames of {width} x {height}: an arrow writing into a memory chip -->"]
    for i in range(frames):
        x = i * width
        g = [f'<g transform="translate({x} 0)">']
        # Chip with pins on both sides.
        for pin in range(5):
            y = 58 + pin * 7
            g.append(f'<rect x="6" y="{y}" width="8" height="3" fill="#808080"/>')
            g.append(f'<rect x="50" y="{y}" width="8" height="3" fill="#808080"/>')
        g.append('<rect x="14" y="54" width="36" height="38" rx="2" fill="#202020"/>')
        # Lamp blinking every other frame.
        lamp = RED if i % 2 == 0 else "#400000"
        g.append(f'<circle cx="42" cy="62" r="3" fill="{lamp}"/>')
        # Arrow moving down into the chip.
        top = 2 + i * 3
        g.append(f'<rect x="26" y="{top}" width="12" height="22" fill="{RED}"/>')
        g.append(f'<polygon points="18,{top + 22} 46,{top + 22} 32,{top + 36}" fill="{RED}"/>')
        # Bars of written data filling the chip.
        for bar in range(i * 6 // frames + 1):
            g.append(f'<rect x="20" y="{86 - bar * 5}" width="24" height="3" fill="#f0c000"/>')
        g.append("</g>")
        out.append("".join(g))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def program_icon():
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 80 80">\n'
            f'<g transform="translate(40 40)">{sign(38)}</g>\n</svg>\n')


if __name__ == "__main__":
    for name, text in (("turning_sign.svg", turning_sign()), ("chinese_clip.svg", chinese_clip()),
                       ("program_icon.svg", program_icon())):
        with open(name, "w", encoding="utf-8") as f:
            f.write(text)
