@echo off
rem Installs the Trellic SCM source-control plug-in into an installation of the Wwise authoring tool.
rem Usage: install.cmd [installation folder]
rem   Without a folder it takes the WWISEROOT variable, which the authoring tool's launcher sets. The DLL
rem   goes into <installation>\Authoring\x64\Release\bin\SourceControl, where the authoring tool loads
rem   source-control plug-ins from.
setlocal EnableExtensions
set "dll=%~dp0TrellicSourceControl.dll"
set "root=%~1"
if not defined root set "root=%WWISEROOT%"
if not defined root goto no_installation
if "%root:~-1%"=="\" set "root=%root:~0,-1%"
if not exist "%dll%" goto no_dll
if not exist "%root%\Authoring\x64\Release\bin\" goto no_authoring_tool
set "target=%root%\Authoring\x64\Release\bin\SourceControl"
if not exist "%target%\" mkdir "%target%" > nul 2>&1
if not exist "%target%\" goto cannot_write
copy /y "%dll%" "%target%\TrellicSourceControl.dll" > nul 2>&1
if errorlevel 1 goto cannot_write
echo Installed TrellicSourceControl.dll into %target%
echo Restart the authoring tool, then choose "Trellic SCM" in the project's source-control settings.
exit /b 0

:no_installation
echo install.cmd: which installation? Name the authoring tool's installation folder, the one that
echo holds Authoring\, as in: install.cmd "D:\Wwise", or set the WWISEROOT variable to it.
exit /b 2

:no_dll
echo install.cmd: TrellicSourceControl.dll is not beside install.cmd (%dll%). Unpack the whole archive
echo first and run install.cmd from the unpacked folder.
exit /b 1

:no_authoring_tool
echo install.cmd: %root% holds no authoring tool: %root%\Authoring\x64\Release\bin is missing.
echo Name the installation folder, the one that holds Authoring\.
exit /b 1

:cannot_write
echo install.cmd: cannot write TrellicSourceControl.dll into %target%
echo An installation under Program Files needs an administrator: open the Command Prompt with
echo "Run as administrator" and run install.cmd there. If the authoring tool is running, close it first.
exit /b 1
