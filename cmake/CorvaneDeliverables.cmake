# What the build delivers, named once for the install rules, the package and the tests that run
# every program or every plug-in.

# Programs a user or a page starts, the host, the command-line tool and the simulators.
set(CORVANE_PROGRAMS ImageLoader Download FlashNotice corvane-host corvane-flash rq700-sim smallboot-sim gateway-sim)
# Their launchers' names in bin where these differ from the program's: the three dialog programs
# get names that say whose they are.
set(CORVANE_LAUNCHER_ImageLoader corvane-imageloader)
set(CORVANE_LAUNCHER_Download corvane-download)
set(CORVANE_LAUNCHER_FlashNotice corvane-flashnotice)

# The target-page plug-ins, each with the sample parameter file of the same name.
set(CORVANE_PLUGINS RQ702Dlg RQ702LumenDlg LM5R_300Dlg VDP38Dlg LM5EXT RavelExt RQ601LumenDlgInt
                    RQ601Lumen64DlgInt RQ601_64DlgInt RQ601_128DlgInt)
