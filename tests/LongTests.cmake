# The suite's longest tests, with about their seconds as COST, so that CTest starts them first
# even on a fresh clone (it has no timing data of its own yet) and none of them is left to run
# alone at the end of a parallel run. Read by ctest after the discovered tests.
set_tests_properties(GitWorkspaceReadersTest.SubmoduleStatesMatchGitsOwnListing PROPERTIES COST 110)
set_tests_properties(GitWorkspaceReadersTest.SubmoduleActivePatternsMatchGitsOwn PROPERTIES COST 45)
set_tests_properties(SheetReturnKeyTest.ReturnInTheFirstFieldRunsThePrimaryOnceAndNothingWhileItIsOff
                     PROPERTIES COST 45)
set_tests_properties(GitHubProviderTest.EveryCommandLineIsOneGhAccepts PROPERTIES COST 35)
set_tests_properties(AIAssistantViewModelTest.AHostilePlanRunsNothing PROPERTIES COST 25)
set_tests_properties(GitSubmoduleWorkspaceViewTest.RowUpdateInitialisesOnlyItsSubmoduleAndTheHeaderActsOnAll
                     GitSubmoduleWorkspaceViewTest.EachStateHasItsTextColourAndGlyph
                     GitWorkspaceSnapshotTest.TheEarlyListIsTheFinalOneWithoutItsCounts PROPERTIES COST 21)
set_tests_properties(GitWorkspaceStagingTest.ManyPathsGiveTheResultOfOneCallPerPath
                     GitWorkspaceViewModelStashIdentityTest.EachActionReachesTheChosenStashAfterTheListShifted
                     GitWorkspaceStagingTest.PullWithEachStrategy
                     GitWorkspaceViewModelTest.APullThatStopsOnConflictsSaysWhatIsLeft
                     GitWorkspaceViewModelRepositorySwitchTest.AnOperationOfTheOldRepositoryNeverReachesTheNewOne
                     PROPERTIES COST 14)
