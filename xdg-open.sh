#!/bin/sh
# Opens the web address given as the first argument in the desktop's browser.
# The address stays one quoted argument: it is never read again by a shell.
exec xdg-open "$1"
