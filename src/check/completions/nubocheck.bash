# bash completion for nubocheck: its commands, each command's options, the
# values of --color, and file names.
_nubocheck() {
    local line=${COMP_LINE:0:COMP_POINT} cur prev
    local -a words
    read -ra words <<<"$line"
    [[ $line == *[[:space:]] || ${#words[@]} -eq 0 ]] && words+=("")
    cur=${words[${#words[@]} - 1]}
    prev=${words[${#words[@]} - 2]-}
    COMPREPLY=()
    if [[ ${#words[@]} -eq 2 ]]; then
        COMPREPLY=($(compgen -W "lint show year next days explain edit convert --help --version" -- "$cur"))
        return
    fi
    local options
    case ${words[1]} in
        lint) options="--json" ;;
        show) options="--date --grph -E -@ --json --utf8" ;;
        year) options="--color= --html" ;;
        next) options="-n --from --grph --color= --utf8" ;;
        days) options="--color=" ;;
        explain) options="--json --date --grph" ;;
        edit) options="--no-terminal" ;;
        convert) options="--to-dat --to-utf8 --force" ;;
        *) return ;;
    esac
    case $prev in
        -n | --date | --from) return ;;
        --color)
            COMPREPLY=($(compgen -W "auto always never" -- "$cur"))
            return
            ;;
    esac
    if [[ $cur == --color=* ]]; then
        local value=${cur#--color=} prefix=--color=
        [[ $COMP_WORDBREAKS == *=* ]] && prefix=
        COMPREPLY=($(compgen -P "$prefix" -W "auto always never" -- "$value"))
        return
    fi
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
        return
    fi
    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$cur"))
}
complete -F _nubocheck nubocheck
