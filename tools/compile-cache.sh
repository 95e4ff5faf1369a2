# Sourced by the build scripts. Compiles go through ccache (CMakeLists.txt
# picks it up); its cache stays in the user's cache folder, outside the
# clone, so a later clone on the same machine reuses it. Paths under the
# clone are hashed relative to it and the build folder is left out of the
# hash, so a clone in another folder still hits.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
