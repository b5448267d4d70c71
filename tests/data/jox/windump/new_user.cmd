# Tried as a new user would. Double click "steps": the one step, pcb, opens
# through "open_entity" and the steps list frames it.
!open steps
!journal
!dump HXT++ Viewer [Main Window]
# View > Go up: the job's contents.
!menu 300
!dump HXT++ Viewer [Main Window]
# The Windows menu, then its items demo > steps > pcb and demo > attributes
# (the sample job has no user attribute file).
!menu 5
!dump HXT++ Viewer [Main Window]
!menu 1000007
!journal
!menu 1000006
# A filter that leaves nothing, then one that keeps pcb.
!open steps
!filter q*
!dump HXT++ Viewer [Main Window]
!filter p*
!dump HXT++ Viewer [Main Window]
# F1 hands the help document to the desktop; View > View Log ... shows the log
# (whose text changes with every change of the program: only its caption).
!key F1
!menu 302
!windows View Log
