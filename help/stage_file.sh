#!/usr/bin/env bash
# Copies one text file of the help, kept in UTF-8, into the staging folder in Windows-1252: the code page of the
# project's French language, in which chmcmd indexes the pages and the viewers read titles, contents and index.
# Usage: stage_file.sh SOURCE DESTINATION
set -euo pipefail
iconv -f UTF-8 -t WINDOWS-1252 "$1" | sed 's/charset=utf-8/charset=windows-1252/' >"$2.tmp"
mv "$2.tmp" "$2"
