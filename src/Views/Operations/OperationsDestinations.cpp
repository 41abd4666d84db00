#include "Views/Operations/OperationsDestinations.h"

#include "Views/Operations/GitPullSheet.h"
#include "Views/Shell/DestinationFactory.h"

void registerOperationsDestinations(DestinationFactory &factory)
{
    factory.registerSheet(DestinationFactory::Sheet::pull, [](const ScreenEnvironment &environment, QWidget *parent) {
        return new GitPullSheet(environment.workspace, parent);
    });
}
