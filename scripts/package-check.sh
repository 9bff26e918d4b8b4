#!/usr/bin/env bash
# Builds the Debian package from a build folder (default: build/default), installs it with apt-get as a user
# would, checks what it installed with the desktop's own validators and lintian, then removes it and checks
# that nothing of it is left under /usr. Needs root (or sudo) for apt-get.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=$(realpath "${1:-build/default}")
package=swivelton
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

step() { printf '\n== %s\n' "$*"; }
fail() { printf 'package check failed: %s\n' "$*" >&2; exit 1; }

if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    fail "$package is installed already; remove it first so that the check starts clean"
fi

step "cpack -G DEB in $build"
rm -f "$build"/${package}_*.deb
(cd "$build" && cpack -G DEB)
debs=("$build"/${package}_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one ${package}_*.deb in $build"
deb=${debs[0]}
dpkg-deb --info "$deb"

step "lintian (no error-level finding)"
lintian --fail-on error --allow-root --display-level '>=warning' "$deb"

step "apt-get install ./$(basename "$deb")"
installed=0
cleanup() { [ "$installed" -eq 1 ] && $sudo apt-get remove -y -qq "$package" </dev/null >/dev/null || true; }
trap cleanup EXIT
(cd "$build" && $sudo apt-get install -y -qq "./$(basename "$deb")" </dev/null)
installed=1
dpkg-query -W -f='Depends: ${Depends}\n' "$package"
mapfile -t files < <(dpkg -L "$package" | grep '^/usr/')

step "the installed files"
elsewhere=$(mktemp -d)
version=$(cd "$elsewhere" && swivelton --version)
[ "$version" = "swivelton $(dpkg-query -W -f='${Version}' "$package")" ] || fail "swivelton --version said: $version"
echo "$version"
# The installed program takes its data from the installed layout, not from beside the executable.
help=$(cd "$elsewhere" && swivelton --help)
grep -qx 'Example configurations: /usr/share/swivelton/ConfigurationFiles/' <<<"$help" || fail "data folder: $help"
for f in ConfigurationFiles/bundled-example.tni help/index.html ReleaseNotes.txt; do
    [ -f "/usr/share/swivelton/$f" ] || fail "missing /usr/share/swivelton/$f"
done
demo=$(sed -n 's|^0=1 \(/\S*/swivelton-demo\) .*|\1|p' /usr/share/swivelton/ConfigurationFiles/bundled-example.tni)
[ -x "$demo" ] || fail "the example's demo program '$demo' is not installed"
rmdir "$elsewhere"
man -w swivelton
man -w swivelton-registry-uninstall
desktop-file-validate /usr/share/applications/org.swivelton.Swivelton.desktop
appstreamcli validate --no-net /usr/share/metainfo/org.swivelton.Swivelton.metainfo.xml

step "apt-get remove $package"
$sudo apt-get remove -y -qq "$package" </dev/null
installed=0
left=()
for f in "${files[@]}"; do
    # Shared folders such as /usr/share/man/man1 stay; every file and every folder of our own must go.
    if [ -e "$f" ] && { [ ! -d "$f" ] || [[ "$f" == *swivelton* ]]; }; then
        left+=("$f")
    fi
done
[ ${#left[@]} -eq 0 ] || fail "left under /usr after removal: ${left[*]}"
echo "package check passed: built, installed, validated and removed without a trace"
