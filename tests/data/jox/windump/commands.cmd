# Line-mode commands: closing a job that is not open fails with its text;
# closing the shown job brings the browser back to the jobs list.
close_job,job=nope
close_job,job=demo
!journal
!dump HXT++ Viewer [Main Window]
