# The sample job given on the command line: the browser shows its contents,
# and no command was journalled.
!journal
!dump
