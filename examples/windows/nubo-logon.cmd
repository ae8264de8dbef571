@echo off
rem NUBO at logon: put this file, or a shortcut to it, into the Startup folder (Win+R, shell:startup).
cd /d "%USERPROFILE%\nubo"
chcp 932 >nul
nubo -@
call NUBO.BAT
