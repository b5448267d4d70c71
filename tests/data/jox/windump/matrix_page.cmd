# The matrix page of the sample job opened by "open_entity": the grid of
# steps and layers with its menus, the forms and the guide line.
open_entity,job=demo,type=matrix,name=matrix,iconic=no
!journal
!dump Job demo Matrix
