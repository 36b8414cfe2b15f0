#!/bin/sh
# Signs an installer for the online update and writes what the update server
# serves beside it under download/:
#   <installer>.version  the installer's version (decimal, 407 = 4.07)
#   <installer>.sig      128 hex digits: Ed25519 over the installer's bytes
#                        followed by that version text
# The program accepts only installers signed with the private half of
# res/update_publisher.pem, and only of a version newer than its own.
#
#   scripts/sign-installer.sh <installer, e.g. tolv4.run> <version> [private key]
#
# The private key defaults to $TOLVANE_SIGNING_KEY, else
# ~/.config/tolvane-signing/update-ed25519.pem. It never goes into the repository.
set -eu
installer="${1:?installer file}"
version="${2:?version, e.g. 407}"
key="${3:-${TOLVANE_SIGNING_KEY:-$HOME/.config/tolvane-signing/update-ed25519.pem}}"
case "$version" in
  ''|*[!0-9]*) echo "sign-installer: the version must be decimal digits" >&2; exit 1 ;;
esac
[ -r "$key" ] || { echo "sign-installer: no private key at $key" >&2; exit 1; }
[ -f "$installer" ] || { echo "sign-installer: no installer at $installer" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat "$installer" > "$work/signed"
printf '%s' "$version" >> "$work/signed"
openssl pkeyutl -sign -rawin -inkey "$key" -in "$work/signed" -out "$work/sig"
# The signature must check out under the public key the program carries.
top="$(cd "$(dirname "$0")/.." && pwd)"
openssl pkeyutl -verify -rawin -pubin -inkey "$top/res/update_publisher.pem" -in "$work/signed" \
  -sigfile "$work/sig" > /dev/null || { echo "sign-installer: the key does not match res/update_publisher.pem" >&2; exit 1; }
od -An -v -tx1 "$work/sig" | tr -d ' \n' > "$installer.sig"
echo >> "$installer.sig"
printf '%s\n' "$version" > "$installer.version"
echo "signed: $installer.sig, $installer.version"
