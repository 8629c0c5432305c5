# What the set-up scripts share: where things are, and how they talk.

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Dependencies and the Wine prefix live outside the checkout, so that a fresh clone reuses them.
cache_dir=${SCOUTWIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/scoutwin}

say() { printf '==> %s\n' "$*" >&2; }
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

# A short key for the contents of the given files.
key_of() { cat "$@" | sha256sum | cut -c1-12; }

# Holds the lock of this name until the script ends; two checkouts may set up at once.
lock() {
    mkdir -p "$cache_dir"
    exec 9>"$cache_dir/$1.lock"
    flock 9
}

# Points build/<name> at a folder of the cache.
link_into_build() {
    mkdir -p "$source_dir/build/$(dirname "$1")"
    [ "$(readlink "$source_dir/build/$1")" = "$2" ] || ln -sfn "$2" "$source_dir/build/$1"
}

# usage: index_private_apt NAME TYPE SUITE...
# Reads suites that the machine need not list, from the machine's own Debian mirrors, into a private apt state.
# Afterwards "${apt_options[@]}" makes apt-get and apt-cache use that state.
index_private_apt() {
    local state=$cache_dir/apt/$1 type=$2 suite mirror
    shift 2
    say "Reading Debian's package index ($type $*)"
    rm -rf "$state"
    mkdir -p "$state"/{lists/partial,cache,parts}
    [ -n "$(mirror_of bookworm)" ] || die "apt has no source for Debian 12 (bookworm)"
    for suite; do
        mirror=$(mirror_of "${suite%-backports}")
        [ -z "$mirror" ] || echo "$type $mirror $suite main"
    done >"$state/sources.list"
    apt_options=(-o "Dir::Etc::sourcelist=$state/sources.list" -o "Dir::Etc::sourceparts=$state/parts"
        -o "Dir::State::lists=$state/lists" -o "Dir::Cache=$state/cache" -o "APT::Sandbox::User=$(id -un)")
    apt-get "${apt_options[@]}" -qq update
}

# Where the machine gets a suite from, if it does.
mirror_of() {
    apt-get indextargets --no-release-info --format '$(REPO_URI)' "Release: $1" "Component: main" | sed -n 1p
}
