# generator engine
