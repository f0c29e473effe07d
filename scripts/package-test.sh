#!/usr/bin/env bash
# Installs the Debian package into a minimal Debian system made in a
# temporary folder, where nothing else of Velmora is, and runs it there:
#
#   bash scripts/package-test.sh [velmora_VERSION_ARCH.deb]
#
# The system is a debootstrap of this machine's release through the package
# registry this machine's apt uses; the package goes in with
# `apt-get install ./velmora_….deb`, so its dependencies come from the
# registry alone. Inside, as an ordinary user: velmora-cli --version, a query
# and a colligate run on the installed sample (compared with the output of
# the build the package was made from), the manual pages, the completion,
# the desktop entry and its icon, and the window on the offscreen platform
# (`velmora --self-test`: it starts, loads the sample and quits); then no
# file may have been written outside the user's home and /tmp. The system is
# removed at the end, whatever happens. Without a package or its build, it
# runs scripts/package.sh first. Needs root (or sudo) for debootstrap.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

if [ "$(id -u)" -ne 0 ]; then
  exec sudo --preserve-env=PACKAGE_JOBS bash "$0" "$@"
fi

deb="${1:-}"
if [ -z "$deb" ]; then
  if ! ls velmora_*.deb >/dev/null 2>&1 || [ ! -x build-package/cli/velmora-cli ]; then
    bash scripts/package.sh
  fi
  deb=$(ls velmora_*.deb | tail -n 1)
fi
built_cli=build-package/cli/velmora-cli
[ -x "$built_cli" ] || {
  echo "package-test: no build beside $deb (run scripts/package.sh)" >&2
  exit 1
}

if ! command -v debootstrap >/dev/null; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap
fi

# The release, and the registry's entries for it, from this machine's apt
# sources (one-line and deb822 files alike): "URI SUITE COMPONENTS" lines.
. /etc/os-release
release="$VERSION_CODENAME"
apt_entries() {
  local files=()
  [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
  files+=(/etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
  for f in "${files[@]}"; do
    [ -f "$f" ] || continue
    case "$f" in
      *.sources)
        awk 'function flush() {
               if (types ~ /(^| )deb( |$)/) {
                 n = split(uris, u, " "); m = split(suites, s, " ");
                 for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) print u[i], s[j], comps;
               }
               types = uris = suites = comps = "";
             }
             /^[[:space:]]*$/ { flush(); next }
             /^Types:/ { sub(/^Types:[[:space:]]*/, ""); types = $0 }
             /^URIs:/ { sub(/^URIs:[[:space:]]*/, ""); uris = $0 }
             /^Suites:/ { sub(/^Suites:[[:space:]]*/, ""); suites = $0 }
             /^Components:/ { sub(/^Components:[[:space:]]*/, ""); comps = $0 }
             END { flush() }' "$f"
        ;;
      *)
        sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" |
          awk '$1 == "deb" { comps = ""; for (i = 4; i <= NF; i++) comps = comps " " $i;
                             print $2, $3, substr(comps, 2) }'
        ;;
    esac
  done | awk -v r="$release" '$2 == r || $2 == r "-updates" || $2 == r "-security"' | sort -u
}
entries=$(apt_entries)
mirror=$(awk -v r="$release" '$2 == r { print $1; exit }' <<<"$entries")
[ -n "$mirror" ] || {
  echo "package-test: no apt source of $release on this machine" >&2
  exit 1
}

root=$(mktemp -d "${TMPDIR:-/tmp}/velmora-package-test.XXXXXX")
chmod 755 "$root" # apt downloads as its own user, _apt
cleanup() {
  for m in dev/pts dev proc; do
    if mountpoint -q "$root/$m"; then umount -l "$root/$m"; fi
  done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT

step() { printf '\n== %s (%d s)\n' "$*" $((SECONDS - started)); }
fail() {
  echo "package-test: FAILED: $*" >&2
  exit 1
}
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
as_user() {
  chroot --userspec=tester:tester "$root" env -i PATH=/usr/bin:/bin HOME=/home/tester \
    LANG=C.UTF-8 USER=tester "$@"
}

step "debootstrap $release (minbase) into $root"
debootstrap --variant=minbase "$release" "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
  { tail -n 20 "$root.debootstrap.log"; rm -f "$root.debootstrap.log"; fail "debootstrap"; }
rm -f "$root.debootstrap.log"
awk '{ print "deb", $0 }' <<<"$entries" >"$root/etc/apt/sources.list"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"

step "apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root apt-get update -q >/dev/null
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./tmp/$(basename "$deb")" \
  >"$root/tmp/install.log" 2>&1 || { tail -n 30 "$root/tmp/install.log"; fail "apt-get install"; }
grep -E '^(Setting up|The following NEW)' "$root/tmp/install.log" | tail -n 3
echo "$(grep -c '^Setting up' "$root/tmp/install.log") packages set up"
# Tools of the checks, not of the package: installed after it.
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  man-db bash-completion >/dev/null 2>&1 || fail "installing man-db and bash-completion"
in_root useradd --create-home tester

marker="$root/tmp/before-runs"
touch "$marker"
sleep 1 # file times of one second apart at most on some file systems

step "velmora-cli --version"
version=$(as_user velmora-cli --version)
echo "$version"
[ "$version" = "$("$built_cli" --version)" ] || fail "version: $version"

step "query and colligate on the installed sample, against the build's output"
sample=/usr/share/doc/velmora/examples/tagged
compare() {
  local name="$1"
  shift
  as_user velmora-cli "$@" "$sample" >"$root/tmp/$name.installed" ||
    fail "velmora-cli $* exited $?"
  "$built_cli" "$@" resources/sample/tagged >"$root/tmp/$name.built"
  cmp "$root/tmp/$name.installed" "$root/tmp/$name.built" || fail "$name output differs"
  [ -s "$root/tmp/$name.built" ] || fail "$name printed nothing"
  echo "$name: $(wc -l <"$root/tmp/$name.built") lines, the same bytes"
}
compare query query --left 3 --right 3 --literal "the house"
compare colligate colligate --span-left 2 --span-right 2 house

step "manual pages"
for page in velmora-cli velmora; do
  path=$(as_user man -w "$page") || fail "man -w $page"
  echo "$path"
  as_user env MANWIDTH=80 man "$page" 2>&1 | grep -q "^NAME" || fail "man $page shows no page"
done

step "bash completion"
complete_words() {
  as_user bash -c '. /usr/share/bash-completion/bash_completion
    _completion_loader velmora-cli
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _velmora_cli; printf "%s\n" "${COMPREPLY[@]}"' completion "$@"
}
[ "$(complete_words velmora-cli col)" = colligate ] || fail "completing a command"
[ "$(complete_words velmora-cli query --so)" = --sort ] || fail "completing an option"
[ "$(complete_words velmora-cli count --sort F | tr '\n' ' ')" = "Freq. " ] ||
  fail "completing a --sort value"
echo "commands, options and values complete"

step "desktop entry and icon"
desktop="$root/usr/share/applications/velmora.desktop"
grep -qx 'Exec=velmora' "$desktop" || fail "desktop entry without Exec=velmora"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 48x48 scalable; do
  ls "$root/usr/share/icons/hicolor/$size/apps/$icon".* >/dev/null || fail "no $size icon $icon"
done
[ -f "$root/usr/share/metainfo/io.github.velmora.Velmora.metainfo.xml" ] || fail "no metainfo"
echo "velmora.desktop, icon $icon in hicolor"

step "the window on the offscreen platform: velmora --self-test"
self_test=$(as_user env QT_QPA_PLATFORM=offscreen timeout 120 velmora --self-test 2>"$root/tmp/window.err") ||
  { cat "$root/tmp/window.err"; fail "velmora --self-test exited $?"; }
echo "$self_test"
if [ -s "$root/tmp/window.err" ]; then sed "s/^/  stderr: /" "$root/tmp/window.err"; fi
grep -q "^velmora: sample corpus $sample: [1-9][0-9]* files checked$" <<<"$self_test" ||
  fail "the window did not load the sample"
[ -f "$root/home/tester/.local/share/velmora/start_choices.ini" ] ||
  fail "no start choices in the per-user data folder"

step "no file written outside the user's home and /tmp"
written=$(find "$root" -xdev -newer "$marker" ! -type d \
  ! -path "$root/home/tester/*" ! -path "$root/tmp/*" -print)
[ -z "$written" ] || fail "written outside the per-user folders: ${written//$root/}"
echo "none"

printf '\npackage-test: passed in %d s\n' $((SECONDS - started))
