#!/usr/bin/env bash
#SBATCH --job-name=autoplay
#SBATCH --cpus-per-task=1
#SBATCH --output=autoplay-%A_%a.log
# A balance sweep of fpsgame on a Slurm cluster: one array task a shard, then a merge job that
# waits for the whole array and writes the report a single run would.
#
# Submit from a login node (it calls sbatch itself):
#   scripts/slurm/autoplay.sbatch --shards N --out DIR [--program PATH] [--wait] \
#       [-- AUTOPLAY_OPTIONS...]
# AUTOPLAY_OPTIONS are those of `fpsgame autoplay` (--levels, --rounds, --seed, --weapons,
# --skill, --max-seconds, --baseline, --fail-on-change); every shard plays its share with them.
# DIR must be on storage all nodes see; shard I writes DIR/shard-I, the merge writes DIR.
# Slurm runs this same file as each array task (SLURM_ARRAY_TASK_ID set).
set -euo pipefail

shards=""
out=""
program="fpsgame"
wait_flag=()
while [ $# -gt 0 ]; do
    case "$1" in
        --shards) shards=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        --program) program=$2; shift 2 ;;
        --wait) wait_flag=(--wait); shift ;;
        --) shift; break ;;
        *) echo "autoplay.sbatch: unknown option '$1' (options of fpsgame autoplay go after --)" >&2
           exit 2 ;;
    esac
done
if ! [[ "$shards" =~ ^[1-9][0-9]*$ ]] || [ -z "$out" ]; then
    echo "usage: autoplay.sbatch --shards N --out DIR [--program PATH] [--wait] [-- OPTIONS...]" >&2
    exit 2
fi
# options for the shards: the baseline belongs to the merge alone
shard_options=()
merge_options=()
while [ $# -gt 0 ]; do
    case "$1" in
        --baseline) merge_options+=("$1" "$(realpath "$2")"); shift 2 ;;
        --fail-on-change) merge_options+=("$1"); shift ;;
        *) shard_options+=("$1"); shift ;;
    esac
done

if [ -n "${SLURM_ARRAY_TASK_ID:-}" ]; then
    # an array task: one process a task, as Slurm gave it one processor
    exec "$program" autoplay --jobs "${SLURM_CPUS_PER_TASK:-1}" "${shard_options[@]}" \
        --shard "$SLURM_ARRAY_TASK_ID/$shards" --out "$out/shard-$SLURM_ARRAY_TASK_ID"
fi

mkdir -p "$out"
self=$(realpath "${BASH_SOURCE[0]}")
program=$(command -v "$program" || echo "$program")
array=$(sbatch --parsable --array="1-$shards" --chdir="$out" "$self" --shards "$shards" \
    --out "$(realpath "$out")" --program "$program" -- "${shard_options[@]}")
array=${array%%;*}
folders=()
for ((i = 1; i <= shards; i++)); do folders+=("$(realpath "$out")/shard-$i"); done
merge_command=$(printf '%q ' "$program" autoplay merge --out "$(realpath "$out")" \
    "${merge_options[@]}" "${folders[@]}")
echo "submitted the shards as job array $array"
sbatch --parsable --job-name=autoplay-merge --dependency="afterok:$array" --kill-on-invalid-dep=yes \
    --chdir="$out" \
    --output=merge.log "${wait_flag[@]}" --wrap "$merge_command"
