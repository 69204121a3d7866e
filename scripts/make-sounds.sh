#!/usr/bin/env bash
# Synthesises the game's short sound effects into assets/sounds/ with sox: 16-bit mono 22050 Hz WAV.
# The output is committed; run this again only to change a sound. Repeatable mode (-R) and no
# comment chunk keep the files byte-identical between runs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../assets/sounds}"
mkdir -p "$out"
command -v sox >/dev/null || { echo "make-sounds: sox is missing (scripts/setup.sh installs it)" >&2; exit 1; }

format=(-r 22050 -c 1 -b 16 -e signed-integer)
sx() { sox -R --no-show-progress "$@"; }

# One tone of a melody as a sox pipe: length and frequency, with its octave mixed in for brightness;
# a quick attack and a fade to the end so the joins do not click.
note() {
    local length=$1 freq=$2
    echo "|sox -R -n -r 22050 -c 1 -p synth $length sine $freq synth $length sine mix $((freq * 2)) \
fade q 0.004 $length $(awk "BEGIN{print $length * 0.7}")"
}

# smash: a noise burst over a falling thump, decaying fast.
sx -n "${format[@]}" --comment "" "$out/smash.wav" \
    synth 0.12 brownnoise synth 0.12 sine mix 160-45 \
    lowpass 2600 fade l 0.002 0.12 0.115 gain -n -1

# coin: two bright tones, the second a fourth higher and longer.
sx "$(note 0.07 988)" "$(note 0.13 1319)" "${format[@]}" --comment "" "$out/coin.wav" gain -n -2

# upgrade: a rising major arpeggio.
sx "$(note 0.08 523)" "$(note 0.08 659)" "$(note 0.08 784)" "$(note 0.11 1047)" \
    "${format[@]}" --comment "" "$out/upgrade.wav" gain -n -2

# denied: a soft falling pair of low tones, quieter than the rest, for a purchase the balance
# does not cover.
sx "$(note 0.08 392)" "$(note 0.14 294)" "${format[@]}" --comment "" "$out/denied.wav" gain -n -9

for f in smash coin upgrade denied; do
    printf '%-8s %s s\n' "$f" "$(soxi -D "$out/$f.wav")"
done
