# Options > Configuration ...: the nine parameters of the viewer with their
# values, sorted by name.
!menu 502
!dump Configuration Parameters
# "Modify ..." with no row selected, then with two: refused (351004).
!select Configuration Parameters|list|
!pmenu Configuration Parameters|20
!select Configuration Parameters|list|0,1
!pmenu Configuration Parameters|20
# One row, edt_home_limits: the edit screen, whose host and system rows and
# mode are insensitive in the viewer.
!select Configuration Parameters|list|1
!pmenu Configuration Parameters|20
!dump Edit Configuration parameter
# 2 typed and OK: journalled, saved at the viewer level, its row shows it.
!set Edit Configuration parameter|value|2
!press Edit Configuration parameter|screen_ok
!journal
!dump Configuration Parameters
# By command: a value outside 1 to 3 is refused and nothing changes.
config_edit,name=edt_home_limits,value=4
# Answers to scripts, as text; an unknown name fails (351003).
get_config,name=edt_home_limits
!response
get_config,name=edt_matrix_layer_name_length
!response
get_config,name=gui_auto_accept
!response
get_config,name=no_such_parameter
# File > Update List reads the file back; File > Close hides the popup.
!pmenu Configuration Parameters|10
!dump Configuration Parameters
!pmenu Configuration Parameters|11
!windows Configuration
