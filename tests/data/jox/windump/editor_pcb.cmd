# Opening the step pcb of the sample job through "open_entity": the editor
# window with its caption, menus, tool bar, status bar and guide line.
open_entity,job=demo,type=step,name=pcb,iconic=no
!journal
!dump HXT++ Viewer: demo
