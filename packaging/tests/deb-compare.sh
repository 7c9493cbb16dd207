#!/usr/bin/env bash
# deb-compare.sh A.deb B.deb WORKDIR
# Compares two .debs member by member and names the first difference: the
# ar member, then in its tar the first entry whose listing (mode, owner,
# size, mtime) or content differs, and how: for a program its build ID and
# the strings that differ, for a gzip file the unpacked text, else the
# first differing bytes. Exits 0 when the packages are the same bytes.
set -uo pipefail
a=$1 b=$2 work=$3
rm -rf "$work"
mkdir -p "$work/a" "$work/b"
cmp -s "$a" "$b" && { echo "same bytes"; exit 0; }

# How two files of the same path differ, as briefly as tells why.
explain() {
  local x=$1 y=$2
  if [ "$(head -c4 "$x")" = $'\x7fELF' ]; then
    echo "  build ID: $(readelf -n "$x" | sed -n 's/.*Build ID: //p') vs $(readelf -n "$y" | sed -n 's/.*Build ID: //p')"
    diff <(strings -a "$x") <(strings -a "$y") | head -n 20 | sed 's/^/  /'
    # Which sections the differing bytes lie in: beyond the build ID, which
    # differs wherever anything does, they say what differs.
    local names=() starts=() sizes=() name type off size rest
    while read -r name type _ off size rest; do
      [ "$type" != NOBITS ] || continue
      [[ $off =~ ^[0-9a-f]+$ && $size =~ ^[0-9a-f]+$ ]] || continue
      names+=("$name") starts+=($((16#$off))) sizes+=($((16#$size)))
    done < <(readelf -S -W "$x" | sed -n 's/^ *\[ *[0-9]*\] //p')
    local -A count=()
    local order=() at where i
    while read -r at _; do
      where="no section"
      for i in "${!names[@]}"; do
        if ((at - 1 >= starts[i] && at - 1 < starts[i] + sizes[i])); then where=${names[i]}; fi
      done
      [ -n "${count[$where]:-}" ] || order+=("$where")
      count[$where]=$((${count[$where]:-0} + 1))
    done < <(cmp -l "$x" "$y" | head -n 2000)
    for where in "${order[@]}"; do echo "  ${count[$where]} differing bytes in $where"; done
  elif gzip -t "$x" 2>/dev/null && gzip -t "$y" 2>/dev/null; then
    echo "  gzip headers: $(head -c10 "$x" | od -An -tx1) vs $(head -c10 "$y" | od -An -tx1)"
    diff -u <(gzip -dc "$x") <(gzip -dc "$y") | head -n 20 | sed 's/^/  /'
  elif grep -Iq . "$x" && grep -Iq . "$y"; then
    diff -u "$x" "$y" | head -n 20 | sed 's/^/  /'
  else
    cmp "$x" "$y" | sed 's/^/  /'
  fi
}

# The ar members: names, modes, owners, sizes and times.
listing_a=$(ar tv "$a") listing_b=$(ar tv "$b")
if [ "$listing_a" != "$listing_b" ]; then
  echo "the .deb's members differ:"
  diff <(echo "$listing_a") <(echo "$listing_b") | sed 's/^/  /'
fi
if ! (cd "$work/a" && ar x "$(realpath "$a")") || ! (cd "$work/b" && ar x "$(realpath "$b")"); then
  echo "cannot unpack the .debs"
  exit 1
fi

# The data first: where it differs, the control's md5sums differ only as
# its consequence.
for member in $(ar t "$a" | sort -r); do
  if [ ! -f "$work/b/$member" ]; then
    echo "first difference: member $member is only in $a"
    exit 1
  fi
  cmp -s "$work/a/$member" "$work/b/$member" && continue
  echo "first differing member: $member"
  case "$member" in
    *.tar*) ;;
    *) explain "$work/a/$member" "$work/b/$member"; exit 1 ;;
  esac
  # Its entries, in the order the archive holds them.
  for side in a b; do
    tar -tv --full-time --numeric-owner -f "$work/$side/$member" >"$work/$side.$member.list"
    mkdir -p "$work/$side.$member" && tar -x -f "$work/$side/$member" -C "$work/$side.$member"
  done
  first=$(diff <(cat "$work/a.$member.list") <(cat "$work/b.$member.list") | grep -m1 '^[<>]')
  if [ -n "$first" ]; then
    line=$(diff "$work/a.$member.list" "$work/b.$member.list" | grep -m1 -E '^[0-9]+' | sed 's/[acd,].*//')
    echo "first differing entry in $member's listing (mode owner size mtime path):"
    echo "  < $(sed -n "${line}p" "$work/a.$member.list")"
    echo "  > $(sed -n "${line}p" "$work/b.$member.list")"
  fi
  while read -r path; do
    x=$work/a.$member/$path y=$work/b.$member/$path
    if [ ! -f "$x" ] || [ -L "$x" ]; then continue; fi
    if ! cmp -s "$x" "$y"; then
      echo "first differing file: $path"
      explain "$x" "$y"
      exit 1
    fi
  done < <(tar -t -f "$work/a/$member")
  [ -n "$first" ] ||
    echo "  same entries and contents: the compressed stream itself differs ($(cmp "$work/a/$member" "$work/b/$member"))"
  exit 1
done
echo "the members are the same; the ar container differs: $(cmp "$a" "$b")"
exit 1
