# Shared by the scripts and CI: install what is missing, configure, build.
# Debian packages the build needs, by name.
VX_PACKAGES=(cmake g++ ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev lld clang-format libfreetype-dev fonts-dejavu-core libpng-dev libsdl2-dev xvfb
    libxtst-dev openbox icewm xfwm4 dbus-daemon x11-apps libfluidsynth-dev fluid-soundfont-gm timgm6mb-soundfont)

vx_install_missing() {
    local missing=()
    for p in "${VX_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
    fi
}

vx_jobs() { nproc 2>/dev/null || echo 2; }

# The optimised build of scripts/bench and CI, in build/release: libraries, programs, tools and benchmarks, and
# a test program only when one is asked for by name (scripts/test-release; every test runs in the sanitizer
# build of scripts/test).
vx_configure_release() {
    vx_configure build/release -DCMAKE_BUILD_TYPE=Release -DVX_BUILD_TESTS=ON -DVX_TESTS_IN_ALL=OFF
}

# The sanitizer build of scripts/test, in build/test: AddressSanitizer and UndefinedBehaviorSanitizer, every
# test program, no benchmarks. With VX_DRAWN_ART_FROM=<build folder> in the environment (CI: the Release
# build's), it takes the art that takes longest to draw from that
# build instead of drawing it with its own slower tools; without, it draws it itself.
vx_configure_sanitizer() {
    vx_configure build/test -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF \
        -DVX_DRAWN_ART_FROM="${VX_DRAWN_ART_FROM:-}"
}

# Configures a build folder with Clang: vx_configure <folder> <cmake options...>. A folder configured with
# another compiler is configured afresh. VX_UNITY_BATCH and VX_TEST_UNITY_BATCH in the environment set the
# source files compiled together (CI: a whole folder a unit); unset, a folder keeps what it has.
vx_configure() {
    local folder=$1
    shift
    if [[ -f $folder/CMakeCache.txt ]] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$folder/CMakeCache.txt"; then
        rm -rf "$folder/CMakeCache.txt" "$folder/CMakeFiles"
    fi
    local batches=()
    [[ -n ${VX_UNITY_BATCH:-} ]] && batches+=("-DVX_UNITY_BATCH=$VX_UNITY_BATCH")
    [[ -n ${VX_TEST_UNITY_BATCH:-} ]] && batches+=("-DVX_TEST_UNITY_BATCH=$VX_TEST_UNITY_BATCH")
    CC=clang CXX=clang++ cmake -S . -B "$folder" -G Ninja "${batches[@]}" "$@"
}
