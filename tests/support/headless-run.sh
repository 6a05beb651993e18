# Sourced by the kill test and the soak: strict mode, a scratch folder `dir` removed on exit, the random
# numbers seeded, and `app_run`, the program's command line for a headless run on that folder.
#   source headless-run.sh APP SEED
set -uo pipefail
app_path=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
RANDOM=$2

# Points `app_run` at the data and download folders under FOLDER. No ads, no remote configuration and
# no consent form: nothing but the script decides what is on screen.
use_folder() {
  app_run=("$app_path" --headless --data-dir "$1/data" --download-dir "$1/Downloads" --set ads_backend=none
    --set remote_config_url=http://127.0.0.1:9/config.json --set houseads_url=http://127.0.0.1:9/houseads/
    --set consent_region=other)
}
use_folder "$dir"
