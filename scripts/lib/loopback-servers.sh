# shellcheck shell=bash
# Sourced by scripts/test and scripts/bench (needs ROOT set to the checkout): gives the programs run afterwards a
# temporary home and the loopback servers of scripts/start-test-servers, with the facts of its env file exported.
#
#   start_loopback_servers ENV_FILE [server...]     (no server named: all that start-test-servers knows)
#
# The servers are stopped and the home removed when the calling script exits, also on a failure or an interrupt.

LOOPBACK_HOME=
LOOPBACK_ENV_FILE=

stop_loopback_servers() {
    if [ -n "$LOOPBACK_ENV_FILE" ]; then
        "$ROOT/scripts/stop-test-servers" --env "$LOOPBACK_ENV_FILE" || true
    fi
    if [ -n "$LOOPBACK_HOME" ]; then
        rm -rf "$LOOPBACK_HOME"
    fi
}

start_loopback_servers() {
    local env_file=$1
    shift
    trap stop_loopback_servers EXIT
    trap 'exit 130' INT TERM
    # A home of their own for settings, data and runtime files, so nothing the programs write (or a default path
    # they fall back to) touches the settings of the user running them.
    LOOPBACK_HOME=$(mktemp -d "${TMPDIR:-/tmp}/varnel-test-home.XXXXXX")
    mkdir -m 0700 "$LOOPBACK_HOME/config" "$LOOPBACK_HOME/data" "$LOOPBACK_HOME/cache" "$LOOPBACK_HOME/runtime"
    export XDG_CONFIG_HOME=$LOOPBACK_HOME/config XDG_DATA_HOME=$LOOPBACK_HOME/data
    export XDG_CACHE_HOME=$LOOPBACK_HOME/cache XDG_RUNTIME_DIR=$LOOPBACK_HOME/runtime

    LOOPBACK_ENV_FILE=$env_file
    "$ROOT/scripts/start-test-servers" --env "$env_file" "$@"
    set -a
    # shellcheck source=/dev/null
    . "$env_file"
    set +a
}
