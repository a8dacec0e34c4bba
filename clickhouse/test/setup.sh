#!/usr/bin/env bash
# The tests' engine: installs the pinned chDB into DIR/node_modules from the lock file (again only
# when the lock changed), links onecid into the executable functions' script folder and writes
# the engine's config, which every session names so that no config.xml in its working directory
# is read instead. Beside convertIDsInText it defines convertIDsInTextQuickTimeout, the same
# function with a read timeout of 20 ms.
#   setup.sh DIR ONECID
set -euo pipefail

dir=$1 onecid=$2
here=$(dirname "$(readlink -f "$0")")
mkdir -p "$dir/user_scripts"
if ! cmp -s "$here/package-lock.json" "$dir/installed.lock" || [ ! -f "$dir/node_modules/chdb/package.json" ]; then
    cp "$here/package.json" "$here/package-lock.json" "$dir/"
    # The lock holds the checksums of the packages for this machine (chDB pins its engine for
    # the others); chDB's own install script does nothing.
    npm install --prefix "$dir" --ignore-scripts --no-audit --no-fund --loglevel=error
    cp "$here/package-lock.json" "$dir/installed.lock"
fi
ln -sfn "$(readlink -f "$onecid")" "$dir/user_scripts/onecid"
# The function as shipped, and a copy for the tests with its pool's timeouts lowered (so that a
# small input shows where they stop a query).
mkdir -p "$dir/functions"
ln -sfn "$(readlink -f "$here/../onecid_function.xml")" "$dir/functions/onecid_function.xml"
sed 's|<name>convertIDsInText</name>|<name>convertIDsInTextQuickTimeout</name>|;
     s|</format>|</format><command_read_timeout>20</command_read_timeout>|' \
    "$here/../onecid_function.xml" >"$dir/functions/quick_timeout_function.xml"
cat >"$dir/config.xml" <<XML
<clickhouse>
    <user_defined_executable_functions_config>$dir/functions/*_function.xml</user_defined_executable_functions_config>
    <user_scripts_path>$dir/user_scripts</user_scripts_path>
</clickhouse>
XML
node -e 'const v = require(process.argv[1]).version(); console.log(`chDB ${v.chdb}, ClickHouse ${JSON.parse(v.libchdb)}`)' "$dir/node_modules/chdb"
