# Installs the Debian packages the build needs when any is missing. Sourced by scripts/run and
# scripts/test; takes the package names as arguments.
ensure_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq || return 1
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || return 1
}

BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev nlohmann-json3-dev libgtest-dev libgmock-dev
    fonts-noto-cjk poppler-utils
    libcdio-dev libasound2-dev libcli11-dev qt6-svg-dev
    libsndfile1-dev libtag1-dev libcdio-paranoia-dev)

# The windowed program's checks: a headless X server, real key events, screenshots and the
# accessibility tree read as a screen reader reads it.
GUI_PACKAGES=(xvfb xdotool imagemagick python3-pyatspi at-spi2-core dbus-x11)
