# Bash completion of duvovo: its commands, each command's options, and for each argument
# the files of the kind it takes.

_duvovo_files() {
    local IFS=$'\n'
    COMPREPLY=($(compgen -f -X "!*.@($1)" -- "$cur") $(compgen -d -- "$cur"))
    compopt -o filenames 2>/dev/null
}

_duvovo() {
    local cur prev words cword
    _init_completion 2>/dev/null || {
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD - 1]}
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
    }
    shopt -s extglob

    local command=${words[1]}
    [[ $command == route || $command == plan ]] && command="$command ${words[2]}"
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "fly route play plan view regsvr registry --help --version" -- "$cur"))
        return
    fi
    if ((cword == 2)) && [[ ${words[1]} == route || ${words[1]} == plan ]]; then
        COMPREPLY=($(compgen -W "show" -- "$cur"))
        return
    fi

    case $prev in
    --track) _duvovo_files "csv|CSV|kml|KML|geojson|GEOJSON|czml|CZML"; return ;;
    --html)
        COMPREPLY=($(compgen -d -- "$cur"))
        compopt -o filenames 2>/dev/null
        return ;;
    --picture) _duvovo_files "svg|SVG"; return ;;
    --events) _duvovo_files "csv|CSV"; return ;;
    --summary) _duvovo_files "json|JSON"; return ;;
    --video) _duvovo_files "mp4|MP4"; return ;;
    --fps | --animation-frames | --altitude | --tilt | --speed | --heading | --loop | --frames | --ticks | --port)
        return ;;
    esac

    local options
    case $command in
    fly) options="--fps --realtime --animation-frames --altitude --tilt --speed --heading --loop --frames --track --picture --html --video --summary --strict --help" ;;
    "route show") options="--strict --help" ;;
    play) options="--realtime --ticks --track --picture --html --video --events --summary --help" ;;
    view) options="--port --help" ;;
    "plan show") options="--help" ;;
    regsvr) options="--unregister -u --help" ;;
    registry) options="--remove-missing --help" ;;
    *) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif [[ $command == view ]]; then
        COMPREPLY=($(compgen -d -- "$cur"))
        compopt -o filenames 2>/dev/null
    elif [[ $command == regsvr ]]; then
        _duvovo_files "so|so.+([0-9.])"
    elif [[ $command != registry ]]; then
        _duvovo_files "xml|XML"
    fi
}
complete -F _duvovo duvovo
