# Shared by run.sh and test.sh: installs the Debian packages the build needs (only those missing),
# and configures and builds the tree with ccache. Source it; it defines dovrak_build.

DOVRAK_PACKAGES="cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev
libqt6sql6-sqlite qt6-svg-dev qt6-l10n-tools qt6-translations-l10n libsqlite3-dev sqlite3 libxlsxwriter-dev
libminizip-dev libfreexl-dev xvfb xauth fonts-wqy-microhei poppler-utils ccache"

# Installs the packages named (the build's set when none are named) that are not installed yet.
dovrak_install_packages() {
    local missing="" wanted="${*:-$DOVRAK_PACKAGES}"
    for p in $wanted; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends $missing
}

dovrak_build() {
    local root build
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    build="${DOVRAK_BUILD_DIR:-$root/build}"
    dovrak_install_packages
    # ccache shared across clone folders.
    export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
    export CCACHE_BASEDIR="$root"
    export CCACHE_NOHASHDIR=1
    export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    # DOVRAK_BUILD_TARGETS: only these targets (and what they need), not the whole tree.
    # shellcheck disable=SC2086
    cmake --build "$build" --parallel "${DOVRAK_JOBS:-$(nproc)}" ${DOVRAK_BUILD_TARGETS:+--target $DOVRAK_BUILD_TARGETS}
    DOVRAK_BUILD="$build"
}
