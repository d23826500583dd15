# generator engine tests
