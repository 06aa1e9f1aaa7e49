#!/usr/bin/env bash
# Installs the Debian packages named in one or more list files, but only those
# not installed yet, so a machine that already has everything stays quiet.
#
#   source tools/deps/ensure.sh && kestrel_ensure_packages tools/deps/build.txt ...
#   tools/deps/ensure.sh tools/deps/build.txt ...       (same, as a command)
#
# As root it runs apt-get itself; otherwise it uses sudo when sudo needs no
# password; failing both it prints the command to run and fails.
# KESTREL_SKIP_DEPS=1 skips the check (for machines set up by other means).

# Prints the package names of the given list files, one a line.
kestrel_read_package_lists() {
  local list line
  for list in "$@"; do
    if [[ ! -r $list ]]; then
      echo "ensure.sh: package list '$list' not found or not readable" >&2
      return 1
    fi
    while IFS= read -r line || [[ -n $line ]]; do
      line=${line%%#*}
      line=${line//[[:space:]]/}
      [[ -n $line ]] && printf '%s\n' "$line"
    done <"$list"
  done
  return 0
}

# Prints the packages of the given list files that are not installed.
kestrel_missing_packages() {
  local names pkg status
  names=$(kestrel_read_package_lists "$@") || return 1
  for pkg in $names; do
    # A removed package can linger as "deinstall ok config-files"; only
    # "... ok installed" means the files are there.
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ $status == *" ok installed" ]] || printf '%s\n' "$pkg"
  done
  return 0
}

kestrel_ensure_packages() {
  if [[ ${KESTREL_SKIP_DEPS:-0} == 1 ]]; then
    return 0
  fi
  if [[ $# -eq 0 ]]; then
    echo "ensure.sh: no package list given" >&2
    return 1
  fi
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "ensure.sh: dpkg-query not found; this set-up expects Debian 12." >&2
    echo "Install the packages listed in: $*" >&2
    echo "then run again with KESTREL_SKIP_DEPS=1." >&2
    return 1
  fi

  local missing
  missing=$(kestrel_missing_packages "$@") || return 1
  [[ -z $missing ]] && return 0

  local -a pkgs
  mapfile -t pkgs <<<"$missing"
  export DEBIAN_FRONTEND=noninteractive
  local -a install=(apt-get install -y --no-install-recommends "${pkgs[@]}")
  local -a as_root
  if [[ $(id -u) -eq 0 ]]; then
    as_root=()
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    # sudo drops most of the environment; pass the frontend on explicitly.
    as_root=(sudo -n env DEBIAN_FRONTEND=noninteractive)
  else
    echo "These packages are missing: ${pkgs[*]}" >&2
    echo "Installing them needs root (or sudo without a password prompt). Run:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${pkgs[*]}" >&2
    echo "then run this again." >&2
    return 1
  fi
  echo "Installing missing packages: ${pkgs[*]}"
  if ! { "${as_root[@]}" apt-get update && "${as_root[@]}" "${install[@]}"; }; then
    echo "ensure.sh: apt-get failed installing: ${pkgs[*]}" >&2
    return 1
  fi

  # apt-get can succeed yet leave a package out (e.g. a held one): check again.
  missing=$(kestrel_missing_packages "$@") || return 1
  if [[ -n $missing ]]; then
    echo "ensure.sh: still not installed after apt-get: $(echo "$missing" | paste -sd " " -)" >&2
    return 1
  fi
  return 0
}

# Run as a command rather than sourced.
if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  set -euo pipefail
  kestrel_ensure_packages "$@"
fi
